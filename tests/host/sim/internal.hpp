// The host engine's inner representation of its values; only its own sources
// include this.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/host/sim/engine.hpp"

namespace qx::sim {

// Shared, reference-counted engine memory. Each kind counts its live nodes.
struct StringNode {
    explicit StringNode(std::wstring t);
    ~StringNode();
    std::atomic<int> refs{1};
    std::wstring text;
};

struct CharNode {
    explicit CharNode(std::string b);
    ~CharNode();
    std::string bytes;  // NUL-terminated in place
};

struct DictNode {
    DictNode();
    ~DictNode();
    std::atomic<int> refs{1};
    std::vector<std::pair<Value, Value>> entries;
    // A version dictionary of the "Engine" singleton: key look-ups are noted.
    bool version_info = false;

    const Value* find(const Value& key) const;
    void set(const Value& key, const Value& value);
};

struct ArrayNode {
    ArrayNode();
    ~ArrayNode();
    std::atomic<int> refs{1};
    std::vector<Value> items;
};

void retain(DictNode* node);
void release(DictNode* node);
void retain(ArrayNode* node);
void release(ArrayNode* node);
void retain(StringNode* node);
void release(StringNode* node);

// The 24 bytes of a variant: the type, a state word, the payload.
struct VariantRep {
    std::int32_t type;
    std::uint32_t state;  // dead_state once destroyed
    union {
        bool b;
        std::int64_t i;
        double r;
        float v[2];
        StringNode* s;
        DictNode* d;
        ArrayNode* a;
        Object* o;
    };
    std::uint64_t spare;
};
static_assert(sizeof(VariantRep) == 24);

inline constexpr std::uint32_t dead_state = 0xDEADDEADu;
// What a destroyed string, char string, dictionary or array handle holds.
inline constexpr std::uintptr_t dead_handle = 0xDEAD0000DEADull;

inline VariantRep load(const EngineVariant* v) {
    VariantRep rep;
    std::memcpy(&rep, v, sizeof rep);
    return rep;
}
inline void store(EngineVariant* v, const VariantRep& rep) { std::memcpy(v, &rep, sizeof rep); }

template <typename Handle>
std::uintptr_t load_bits(const Handle* h) {
    std::uintptr_t bits;
    std::memcpy(&bits, h->bytes, sizeof bits);
    return bits;
}
template <typename Handle>
void store_bits(Handle* h, std::uintptr_t bits) {
    std::memcpy(h->bytes, &bits, sizeof bits);
}

// Reads a handle for use by `function`; a destroyed one is recorded as a
// fault and read as empty (null).
StringNode* string_node(const EngineString* s, const char* function);
CharNode* char_node(const EngineCharString* s, const char* function);
DictNode* dict_node(const EngineDictionary* d, const char* function);
ArrayNode* array_node(const EngineArray* a, const char* function);
// A variant for use by `function`: destroyed or invalid ones are faults and
// read as nil.
VariantRep variant_rep(const EngineVariant* v, const char* function);

// Engine memory operations without the slot bookkeeping.
void destroy_variant(EngineVariant* v);
void copy_variant(EngineVariant* dest, const EngineVariant* src);
EngineString make_string(std::wstring text);
void destroy_string(EngineString* s);
std::wstring string_text(const EngineString* s, const char* function);

// Text of values.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view wide);
std::string real_text(double r);
bool values_equal(const Value& a, const Value& b);
bool value_less(const Value& a, const Value& b);

// Engine-class lineage, for is_class.
bool class_derives(std::string_view cls, std::string_view base);

// The tables as the engine lays them out, and what fills their slots.
struct TableLayout {
    const char* name;
    std::uint32_t type;
    std::uint32_t major;
    std::uint32_t minor;
    int slot_count;
};
std::span<const TableLayout> table_layouts();  // in the order of Table
std::span<const char* const> slot_names();     // every slot of every table, in order

// A function the engine implements: its slot is filled with `function`, and
// `slot` is told the slot's number (for call counts and hooks).
struct Implementation {
    std::string_view name;
    std::uintptr_t function;
    int* slot;
};
std::span<const Implementation> implementations();
// The inert function of a slot: it records "unexpected call <name>".
std::uintptr_t stub_for(int slot);

// The engine's callbacks in the initialisation options.
void report_version_mismatch(const void* library, const char* what, ApiVersion want,
                             ApiVersion have);
void report_loading_error(const void* library, const char* what);

}  // namespace qx::sim
