// The functions behind the host engine's table slots: variants, strings,
// char strings, dictionaries, arrays, Vector2, objects and method binds, the
// engine log and NativeScript registration. Every other slot gets a stub.
#include <cstdlib>
#include <cwchar>
#include <type_traits>

#include "tests/host/sim/internal.hpp"

namespace qx::sim {

// --- The table listing ---------------------------------------------------------

namespace {

// Plays the engine's side of the API in memory, so that the library can run against its tables
// without a real engine. The slot list is expanded once into table layouts and once into a flat
// list of function names. Strings, dictionaries and arrays are handles to reference-counted nodes,
// which variants share, and misuse of a handle or variant is recorded as a fault. Calls from the
// library enter through Entry, which counts them, runs the function and then its hooks. Objects,
// classes, prints and version data belong to Engine::current(), so an engine must be current while
// the library calls in.
constexpr TableLayout layouts[] = {
#define QX_SIM_TABLE(name, type, major, minor, count) {name, type, major, minor, count},
#define QX_SIM_SLOT(function)
#include "tests/host/sim/slots.inc"
#undef QX_SIM_TABLE
#undef QX_SIM_SLOT
};

// The same list is included again with the table macro empty and the slot macro giving the name.
// The names of all tables thus form one array, in the order of slots.inc.
constexpr const char* names[] = {
#define QX_SIM_TABLE(name, type, major, minor, count)
#define QX_SIM_SLOT(function) function,
#include "tests/host/sim/slots.inc"
#undef QX_SIM_TABLE
#undef QX_SIM_SLOT
};

constexpr int slot_total = static_cast<int>(std::size(names));
// The table count declared elsewhere must follow slots.inc; a table added to only one of them
// stops the build.
static_assert(std::size(layouts) == table_count);

}  // namespace

std::span<const TableLayout> table_layouts() { return layouts; }
std::span<const char* const> slot_names() { return names; }

// --- Handles -------------------------------------------------------------------

namespace {

void fault_in(const char* function, const char* what) {
    record_fault(std::string(what) + " in " + function);
}

// Turns a handle into its node. A null handle pointer or a destroyed handle is a fault and gives
// null. Zero bits also give null, but are a fault only without null_ok: an empty string is stored
// as zero, while a dictionary or array always has a node once made.
template <typename Node, typename Handle>
Node* node_of(const Handle* h, const char* function, const char* kind, bool null_ok) {
    if (h == nullptr) {
        fault_in(function, (std::string("null ") + kind + " pointer").c_str());
        return nullptr;
    }
    const std::uintptr_t bits = load_bits(h);
    if (bits == dead_handle) {
        fault_in(function, (std::string("use of a destroyed ") + kind).c_str());
        return nullptr;
    }
    if (bits == 0 && !null_ok) {
        // There is no return here: zero bits turn into a null node below, so callers handle this
        // case like the other faults.
        fault_in(function, (std::string("use of a ") + kind + " never made").c_str());
    }
    return reinterpret_cast<Node*>(bits);
}

}  // namespace

// Null means either an empty string or a recorded fault; callers treat both as empty text.
StringNode* string_node(const EngineString* s, const char* function) {
    return node_of<StringNode>(s, function, "string", true);
}
CharNode* char_node(const EngineCharString* s, const char* function) {
    return node_of<CharNode>(s, function, "char string", true);
}
DictNode* dict_node(const EngineDictionary* d, const char* function) {
    return node_of<DictNode>(d, function, "dictionary", false);
}
ArrayNode* array_node(const EngineArray* a, const char* function) {
    return node_of<ArrayNode>(a, function, "array", false);
}

// Reads a variant after checking that it can be used. Each fault yields a default VariantRep,
// which is nil, so callers carry on with a nil value and need no error path of their own.
VariantRep variant_rep(const EngineVariant* v, const char* function) {
    if (v == nullptr) {
        fault_in(function, "null variant pointer");
        return VariantRep{};
    }
    const VariantRep rep = load(v);
    if (rep.state == dead_state) {
        fault_in(function, "use of a destroyed variant");
        return VariantRep{};
    }
    // Storage that was never initialised may hold a type number outside the engine's range, which
    // is caught here before a caller switches on it.
    if (rep.type < 0 || rep.type > static_cast<int>(Type::pool_color_array)) {
        fault_in(function, "use of a variant never made");
        return VariantRep{};
    }
    return rep;
}

// Gives back what the variant holds and then marks its storage as dead, which is how a later use
// or a second destruction is recognised.
void destroy_variant(EngineVariant* v) {
    if (v == nullptr) return fault_in("godot_variant_destroy", "null variant pointer");
    // Tested before variant_rep, which would report the same state as a use of a destroyed variant
    // instead of a second destruction.
    if (load(v).state == dead_state) {
        return fault_in("godot_variant_destroy", "second destruction of a variant");
    }
    const VariantRep rep = variant_rep(v, "godot_variant_destroy");
    switch (static_cast<Type>(rep.type)) {
        case Type::string:
            release(rep.s);
            break;
        case Type::dictionary:
            release(rep.d);
            break;
        case Type::array:
            release(rep.a);
            break;
        case Type::object:
            // Only reference-type objects are counted. A variant that brings the count to zero or
            // below is recorded as a fault, and the object itself is not deleted here.
            if (rep.o != nullptr && rep.o->is_reference() && --rep.o->refs_ <= 0) {
                record_fault("a variant released the last reference of " +
                             Value::object(rep.o).text());
            }
            break;
        default:
            break;
    }
    VariantRep dead{};
    dead.state = dead_state;
    store(v, dead);
}

// The copy shares the source's node or object and takes one more reference to it, which
// destroy_variant later gives back. The destination is overwritten without releasing anything, so
// it must be raw storage and not a live variant.
void copy_variant(EngineVariant* dest, const EngineVariant* src) {
    VariantRep rep = variant_rep(src, "godot_variant_new_copy");
    switch (static_cast<Type>(rep.type)) {
        case Type::string:
            retain(rep.s);
            break;
        case Type::dictionary:
            retain(rep.d);
            break;
        case Type::array:
            retain(rep.a);
            break;
        case Type::object:
            if (rep.o != nullptr && rep.o->is_reference()) ++rep.o->refs_;
            break;
        default:
            break;
    }
    rep.state = 0;
    store(dest, rep);
}

// Empty text gets no node but zero bits, the form that string_node accepts without a fault.
EngineString make_string(std::wstring text) {
    EngineString s;
    store_bits(&s, text.empty() ? 0 : reinterpret_cast<std::uintptr_t>(new StringNode(text)));
    return s;
}

void destroy_string(EngineString* s) {
    // Caught before string_node for the sake of the message, which would otherwise speak of a use.
    // After the release the handle is marked dead, so that this test can work the next time.
    if (s != nullptr && load_bits(s) == dead_handle) {
        return fault_in("godot_string_destroy", "second destruction of a string");
    }
    release(string_node(s, "godot_string_destroy"));
    if (s != nullptr) store_bits(s, dead_handle);
}

// Gives the text by value, and empty text for an empty string as well as for a faulty handle.
std::wstring string_text(const EngineString* s, const char* function) {
    const StringNode* node = string_node(s, function);
    return node != nullptr ? node->text : std::wstring();
}

namespace {

// --- Vector2 ---------------------------------------------------------------------

void vector2_new(EngineVector2* dest, float x, float y) {
    // The x value takes bytes 0 to 3 and y bytes 4 to 7. Copying bytes avoids any demand on the
    // alignment of the opaque struct.
    std::memcpy(dest->bytes, &x, 4);
    std::memcpy(dest->bytes + 4, &y, 4);
}
float vector2_get_x(const EngineVector2* v) {
    float x;
    std::memcpy(&x, v->bytes, 4);
    return x;
}
float vector2_get_y(const EngineVector2* v) {
    float y;
    std::memcpy(&y, v->bytes + 4, 4);
    return y;
}

// --- Variants --------------------------------------------------------------------

Value value_of(const EngineVariant* v) { return Value::from_engine(v); }

// The result is a new engine variant that its receiver owns and has to destroy.
EngineVariant variant_of(const Value& value) {
    EngineVariant out;
    value.to_engine(&out);
    return out;
}

int variant_get_type(const EngineVariant* v) {
    return variant_rep(v, "godot_variant_get_type").type;
}
void variant_new_copy(EngineVariant* dest, const EngineVariant* src) { copy_variant(dest, src); }
void variant_new_nil(EngineVariant* dest) { store(dest, VariantRep{}); }
void variant_new_bool(EngineVariant* dest, bool b) { Value::boolean(b).to_engine(dest); }
// Variants hold signed integers, so values from 2^63 upwards wrap: 2^64 - 1 is stored as -1.
// variant_as_uint casts back and returns the original number.
void variant_new_uint(EngineVariant* dest, std::uint64_t i) {
    Value::integer(static_cast<std::int64_t>(i)).to_engine(dest);
}
void variant_new_int(EngineVariant* dest, std::int64_t i) { Value::integer(i).to_engine(dest); }
void variant_new_real(EngineVariant* dest, double r) { Value::real(r).to_engine(dest); }
void variant_new_string(EngineVariant* dest, const EngineString* s) {
    StringNode* node = string_node(s, "godot_variant_new_string");
    // The variant shares the string's node and adds a reference, so the library may destroy its
    // string at once. The node is null for an empty string.
    retain(node);
    VariantRep rep{};
    rep.type = static_cast<int>(Type::string);
    rep.s = node;
    store(dest, rep);
}
void variant_new_vector2(EngineVariant* dest, const EngineVector2* v) {
    Value::vector2(vector2_get_x(v), vector2_get_y(v)).to_engine(dest);
}
void variant_new_object(EngineVariant* dest, const void* object) {
    // The raw pointer is looked up among the current engine's objects, while a null pointer skips
    // the lookup and makes a variant with a null object.
    Object* o = object != nullptr ? Engine::current().object_of(object) : nullptr;
    Value::object(o).to_engine(dest);
}
void variant_new_dictionary(EngineVariant* dest, const EngineDictionary* d) {
    DictNode* node = dict_node(d, "godot_variant_new_dictionary");
    retain(node);
    VariantRep rep{};
    // A faulty handle has no node, and the variant then becomes nil instead of a dictionary
    // without content behind it. variant_new_array follows the same rule.
    rep.type = node != nullptr ? static_cast<int>(Type::dictionary) : 0;
    rep.d = node;
    store(dest, rep);
}
void variant_new_array(EngineVariant* dest, const EngineArray* a) {
    ArrayNode* node = array_node(a, "godot_variant_new_array");
    retain(node);
    VariantRep rep{};
    rep.type = node != nullptr ? static_cast<int>(Type::array) : 0;
    rep.a = node;
    store(dest, rep);
}

// Numbers are true when not zero, and strings, dictionaries and arrays when not empty, so the
// string "0" is true. An object is true when not null; types not listed are false.
bool variant_as_bool(const EngineVariant* v) {
    const Value value = value_of(v);
    switch (value.type()) {
        case Type::boolean:
            return value.as_bool();
        case Type::integer:
            return value.as_int() != 0;
        case Type::real:
            return value.as_real() != 0;
        case Type::string:
            return !value.as_string().empty();
        case Type::object:
            return value.as_object() != nullptr;
        case Type::dictionary:
        case Type::array:
            return value.size() != 0;
        default:
            return false;
    }
}
// Reals lose their fraction towards zero, so -2.7 gives -2. Strings are read as decimal up to the
// first character that does not fit: "12abc" gives 12 and "abc" gives 0.
std::int64_t variant_as_int(const EngineVariant* v) {
    const Value value = value_of(v);
    switch (value.type()) {
        case Type::boolean:
            return value.as_bool() ? 1 : 0;
        case Type::integer:
            return value.as_int();
        case Type::real:
            return static_cast<std::int64_t>(value.as_real());
        case Type::string:
            return std::strtoll(value.as_string().c_str(), nullptr, 10);
        default:
            return 0;
    }
}
std::uint64_t variant_as_uint(const EngineVariant* v) {
    return static_cast<std::uint64_t>(variant_as_int(v));
}
double variant_as_real(const EngineVariant* v) {
    const Value value = value_of(v);
    switch (value.type()) {
        case Type::boolean:
            return value.as_bool() ? 1 : 0;
        case Type::integer:
            return static_cast<double>(value.as_int());
        case Type::real:
            return value.as_real();
        case Type::string:
            return std::strtod(value.as_string().c_str(), nullptr);
        default:
            return 0;
    }
}
EngineString variant_as_string(const EngineVariant* v) {
    return make_string(widen(value_of(v).text()));
}
EngineVector2 variant_as_vector2(const EngineVariant* v) {
    const Value value = value_of(v);
    EngineVector2 out;
    vector2_new(&out, value.as_vector2().x, value.as_vector2().y);
    return out;
}
// Hands out the object pointer without adding a reference, unlike the dictionary and array
// versions below, whose results are owned handles.
void* variant_as_object(const EngineVariant* v) {
    const VariantRep rep = variant_rep(v, "godot_variant_as_object");
    return rep.type == static_cast<int>(Type::object) ? rep.o : nullptr;
}
EngineDictionary variant_as_dictionary(const EngineVariant* v) {
    const VariantRep rep = variant_rep(v, "godot_variant_as_dictionary");
    // A variant of another type gives a new, empty dictionary, so the caller always receives a
    // handle that it must destroy.
    DictNode* node = rep.type == static_cast<int>(Type::dictionary) ? rep.d : new DictNode;
    // A shared node needs one more reference for the returned handle. A node made just above is
    // handed over as it is; an extra reference would keep it alive for good.
    if (node == rep.d) retain(node);
    EngineDictionary out;
    store_bits(&out, reinterpret_cast<std::uintptr_t>(node));
    return out;
}
EngineArray variant_as_array(const EngineVariant* v) {
    const VariantRep rep = variant_rep(v, "godot_variant_as_array");
    ArrayNode* node = rep.type == static_cast<int>(Type::array) ? rep.a : new ArrayNode;
    // As with dictionaries, only the node shared with the variant takes another reference.
    if (node == rep.a) retain(node);
    EngineArray out;
    store_bits(&out, reinterpret_cast<std::uintptr_t>(node));
    return out;
}
bool variant_operator_equal(const EngineVariant* a, const EngineVariant* b) {
    return values_equal(value_of(a), value_of(b));
}
bool variant_operator_less(const EngineVariant* a, const EngineVariant* b) {
    return value_less(value_of(a), value_of(b));
}
bool variant_booleanize(const EngineVariant* v) { return variant_as_bool(v); }
void variant_destroy(EngineVariant* v) { destroy_variant(v); }

// --- Char strings ------------------------------------------------------------------

std::int32_t char_string_length(const EngineCharString* cs) {
    const CharNode* node = char_node(cs, "godot_char_string_length");
    return node != nullptr ? static_cast<std::int32_t>(node->bytes.size()) : 0;
}
// The pointer leads into the node's own bytes and is valid only until the char string is
// destroyed.
const char* char_string_get_data(const EngineCharString* cs) {
    const CharNode* node = char_node(cs, "godot_char_string_get_data");
    return node != nullptr ? node->bytes.c_str() : "";
}
void char_string_destroy(EngineCharString* cs) {
    if (cs != nullptr && load_bits(cs) == dead_handle) {
        return fault_in("godot_char_string_destroy", "second destruction of a char string");
    }
    // Char strings are not shared, so the node is deleted outright instead of released. Deleting
    // null is harmless, which covers a faulty handle.
    delete char_node(cs, "godot_char_string_destroy");
    if (cs != nullptr) store_bits(cs, dead_handle);
}

// --- Strings -------------------------------------------------------------------------

void string_new(EngineString* dest) { store_bits(dest, 0); }
void string_new_copy(EngineString* dest, const EngineString* src) {
    StringNode* node = string_node(src, "godot_string_new_copy");
    retain(node);
    store_bits(dest, reinterpret_cast<std::uintptr_t>(node));
}
void string_new_with_wide_string(EngineString* dest, const wchar_t* chars, int size) {
    // Null characters give an empty string whatever the size says.
    if (chars == nullptr) return string_new(dest);
    // A negative size means that the text runs to its terminating zero; otherwise exactly that
    // many characters are taken.
    const std::size_t n = size < 0 ? std::wcslen(chars) : static_cast<std::size_t>(size);
    *dest = make_string(std::wstring(chars, n));
}
// Points into the shared node, so the text stays valid only as long as some handle or variant
// keeps that node alive.
const wchar_t* string_wide_str(const EngineString* s) {
    const StringNode* node = string_node(s, "godot_string_wide_str");
    return node != nullptr ? node->text.c_str() : L"";
}
// Counts wide characters, not the UTF-8 bytes that godot_char_string_length counts after a
// conversion.
std::int32_t string_length(const EngineString* s) {
    const StringNode* node = string_node(s, "godot_string_length");
    return node != nullptr ? static_cast<std::int32_t>(node->text.size()) : 0;
}
bool string_operator_equal(const EngineString* a, const EngineString* b) {
    return string_text(a, "godot_string_operator_equal") ==
           string_text(b, "godot_string_operator_equal");
}
EngineCharString string_utf8(const EngineString* s) {
    EngineCharString out;
    // A node is made even for empty text.
    auto* node = new CharNode(narrow(string_text(s, "godot_string_utf8")));
    store_bits(&out, reinterpret_cast<std::uintptr_t>(node));
    return out;
}
EngineString string_chars_to_utf8(const char* utf8) {
    return make_string(widen(utf8 != nullptr ? utf8 : ""));
}
// Like the engine, the bytes end at the first NUL within the length.
EngineString string_chars_to_utf8_with_len(const char* utf8, std::int32_t length) {
    if (utf8 == nullptr) return make_string({});
    std::string_view bytes(utf8, length < 0 ? std::strlen(utf8) : static_cast<std::size_t>(length));
    // Without a NUL, find gives npos and the whole view is kept. The five bytes of "ab\0cd" come
    // out as "ab".
    bytes = bytes.substr(0, bytes.find('\0'));
    return make_string(widen(bytes));
}
void string_destroy(EngineString* s) { destroy_string(s); }

// --- Dictionaries ----------------------------------------------------------------------

EngineDictionary dictionary_handle(DictNode* node) {
    EngineDictionary out;
    store_bits(&out, reinterpret_cast<std::uintptr_t>(node));
    return out;
}
EngineArray array_handle(ArrayNode* node) {
    EngineArray out;
    store_bits(&out, reinterpret_cast<std::uintptr_t>(node));
    return out;
}

// Lookups in the engine's version dictionary leave their key with the engine, which is how tests
// learn which version entries were read. Both dictionary_has and the getters pass through here, so
// one entry can be noted twice.
Value key_of(const DictNode* node, const EngineVariant* key) {
    Value k = value_of(key);
    if (node != nullptr && node->version_info) Engine::current().note_version_key(k.text());
    return k;
}

void dictionary_new(EngineDictionary* dest) { *dest = dictionary_handle(new DictNode); }
void dictionary_new_copy(EngineDictionary* dest, const EngineDictionary* src) {
    auto* node = new DictNode;
    if (const DictNode* from = dict_node(src, "godot_dictionary_new_copy")) {
        // The copy gets an entry list of its own, so adding or erasing in one does not show in the
        // other. The version_info mark is not carried over, hence lookups in a copy are not noted.
        node->entries = from->entries;
    }
    *dest = dictionary_handle(node);
}
void dictionary_destroy(EngineDictionary* d) {
    // Follows the same order as for strings: test for the dead mark, release the node, then set
    // the mark.
    if (d != nullptr && load_bits(d) == dead_handle) {
        return fault_in("godot_dictionary_destroy", "second destruction of a dictionary");
    }
    release(dict_node(d, "godot_dictionary_destroy"));
    if (d != nullptr) store_bits(d, dead_handle);
}
std::int32_t dictionary_size(const EngineDictionary* d) {
    const DictNode* node = dict_node(d, "godot_dictionary_size");
    return node != nullptr ? static_cast<std::int32_t>(node->entries.size()) : 0;
}
bool dictionary_empty(const EngineDictionary* d) { return dictionary_size(d) == 0; }
void dictionary_clear(EngineDictionary* d) {
    if (DictNode* node = dict_node(d, "godot_dictionary_clear")) node->entries.clear();
}
bool dictionary_has(const EngineDictionary* d, const EngineVariant* key) {
    const DictNode* node = dict_node(d, "godot_dictionary_has");
    const Value k = key_of(node, key);
    return node != nullptr && node->find(k) != nullptr;
}
bool dictionary_erase_with_return(EngineDictionary* d, const EngineVariant* key) {
    DictNode* node = dict_node(d, "godot_dictionary_erase");
    const Value k = key_of(node, key);
    if (node == nullptr) return false;
    for (auto it = node->entries.begin(); it != node->entries.end(); ++it) {
        if (it->first == k) {
            node->entries.erase(it);
            // Returns at once, since the erase has made the iterator unusable for another step of
            // the loop.
            return true;
        }
    }
    return false;
}
void dictionary_erase(EngineDictionary* d, const EngineVariant* key) {
    dictionary_erase_with_return(d, key);
}
// The keys are copied in entry order. dictionary_values walks the same entries, so equal positions
// in the two arrays belong together.
EngineArray dictionary_keys(const EngineDictionary* d) {
    auto* out = new ArrayNode;
    if (const DictNode* node = dict_node(d, "godot_dictionary_keys")) {
        for (const auto& entry : node->entries) out->items.push_back(entry.first);
    }
    return array_handle(out);
}
EngineArray dictionary_values(const EngineDictionary* d) {
    auto* out = new ArrayNode;
    if (const DictNode* node = dict_node(d, "godot_dictionary_values")) {
        for (const auto& entry : node->entries) out->items.push_back(entry.second);
    }
    return array_handle(out);
}
// Returns a variant the caller owns: the stored value, else the fallback, else nil. A key stored
// with nil counts as found, so the fallback is not used for it.
EngineVariant dictionary_get_with_default(const EngineDictionary* d, const EngineVariant* key,
                                          const EngineVariant* fallback) {
    const DictNode* node = dict_node(d, "godot_dictionary_get");
    const Value k = key_of(node, key);
    const Value* found = node != nullptr ? node->find(k) : nullptr;
    if (found != nullptr) return variant_of(*found);
    if (fallback != nullptr) return variant_of(value_of(fallback));
    return variant_of(Value());
}
// A missing key gives nil.
EngineVariant dictionary_get(const EngineDictionary* d, const EngineVariant* key) {
    // The null fallback is a plain pointer and not a nil variant; it skips the fallback step
    // without a fault.
    return dictionary_get_with_default(d, key, nullptr);
}
void dictionary_set(EngineDictionary* d, const EngineVariant* key, const EngineVariant* value) {
    if (DictNode* node = dict_node(d, "godot_dictionary_set")) {
        node->set(value_of(key), value_of(value));
    }
}
// Compares identity, not content: two handles are equal when they share a node, while two separate
// dictionaries with the same entries are not.
bool dictionary_operator_equal(const EngineDictionary* a, const EngineDictionary* b) {
    return dict_node(a, "godot_dictionary_operator_equal") ==
           dict_node(b, "godot_dictionary_operator_equal");
}

// --- Arrays --------------------------------------------------------------------------

void array_new(EngineArray* dest) { *dest = array_handle(new ArrayNode); }
void array_new_copy(EngineArray* dest, const EngineArray* src) {
    auto* node = new ArrayNode;
    if (const ArrayNode* from = array_node(src, "godot_array_new_copy")) node->items = from->items;
    *dest = array_handle(node);
}
EngineVariant array_get(const EngineArray* a, std::int32_t index) {
    const ArrayNode* node = array_node(a, "godot_array_get");
    // The sign is tested before the cast, as -1 would turn into a huge index. A handle without a
    // node takes this path too, so it records a second fault after that of array_node.
    if (node == nullptr || index < 0 || static_cast<std::size_t>(index) >= node->items.size()) {
        record_fault("index out of range in godot_array_get");
        return variant_of(Value());
    }
    return variant_of(node->items[static_cast<std::size_t>(index)]);
}
void array_append(EngineArray* a, const EngineVariant* v) {
    if (ArrayNode* node = array_node(a, "godot_array_append")) node->items.push_back(value_of(v));
}
std::int32_t array_size(const EngineArray* a) {
    const ArrayNode* node = array_node(a, "godot_array_size");
    return node != nullptr ? static_cast<std::int32_t>(node->items.size()) : 0;
}
void array_destroy(EngineArray* a) {
    if (a != nullptr && load_bits(a) == dead_handle) {
        return fault_in("godot_array_destroy", "second destruction of an array");
    }
    release(array_node(a, "godot_array_destroy"));
    if (a != nullptr) store_bits(a, dead_handle);
}

// --- Objects and method binds -------------------------------------------------------------

void object_destroy(void* object) {
    // The object is looked up only to name it in the fault; nothing is destroyed, because the
    // library must not destroy engine objects.
    Object* o = Engine::current().object_of(object);
    record_fault("the library destroyed the engine object " + Value::object(o).text());
}

void* global_get_singleton(char* name) {
    // "Engine" is the one singleton known here; another name, or null, gives null without a fault.
    if (name != nullptr && std::string_view(name) == "Engine") {
        return Engine::current().engine_singleton();
    }
    return nullptr;
}

bool is_instance_valid(const void* object) {
    return object != nullptr && Engine::current().object_of(object) != nullptr;
}

struct MethodBind {
    const char* class_name;
    const char* method;
};
// The address of an entry is the method bind the library receives. A new method needs an entry
// here and a branch in method_bind_ptrcall; without the branch a call to it is noted but has no
// effect.
constexpr MethodBind method_binds[] = {
    {"Object", "get_class"},         {"Object", "is_class"},
    {"Reference", "reference"},      {"Reference", "unreference"},
    {"Reference", "init_ref"},       {"NativeScript", "set_class_name"},
    {"NativeScript", "set_library"}, {"_Engine", "get_version_info"},
};

void* method_bind_get_method(const char* class_name, const char* method) {
    if (class_name == nullptr || method == nullptr) return nullptr;
    for (const MethodBind& bind : method_binds) {
        // The string views make this a comparison of text; two plain character pointers would be
        // compared by address.
        if (std::string_view(bind.class_name) == class_name &&
            std::string_view(bind.method) == method) {
            // The API hands binds out as void*, which requires the const_cast. method_bind_ptrcall
            // goes back to a const pointer, so the table is not written.
            return const_cast<MethodBind*>(&bind);
        }
    }
    return nullptr;
}

void write_bool(void* ret, bool value) {
    // The caller may pass no return storage when it does not need the result. The API's bool takes
    // one byte.
    if (ret != nullptr) std::memcpy(ret, &value, 1);
}

// Assigns into a dictionary the library made: its old content is released.
void assign_dictionary(EngineDictionary* ret, DictNode* node, const char* function) {
    // The return storage must already hold a dictionary. If it does not, the new node is released
    // so that it does not show up as a leak on top of the fault.
    DictNode* old = dict_node(ret, function);
    if (old == nullptr) {
        record_fault(std::string(function) + " returned into storage that is no dictionary");
        release(node);
        return;
    }
    store_bits(ret, reinterpret_cast<std::uintptr_t>(node));
    // The old node is released last, once the handle points to the new one.
    release(old);
}

// Checks the bind first, then notes the call, then checks the object and its class, and only then
// dispatches on the method name. Each failed check records a fault and leaves the return storage
// untouched.
void method_bind_ptrcall(void* bind_pointer, void* object, const void** args, void* ret) {
    Engine& engine = Engine::current();
    const auto* bind = static_cast<const MethodBind*>(bind_pointer);
    // The pointer has to lie within the table before its names are read; the call cannot even be
    // named otherwise.
    if (bind < std::begin(method_binds) || bind >= std::end(method_binds)) {
        return record_fault("godot_method_bind_ptrcall with an unknown method bind");
    }
    const std::string name = std::string(bind->class_name) + "." + bind->method;
    Object* o = object != nullptr ? engine.object_of(object) : nullptr;
    // Noted before the object is checked, so calls without an object or on the wrong class are in
    // the record as well.
    engine.note_method_bind_call(name);
    if (o == nullptr) return record_fault(name + " called without an object");
    if (!o->is_class(bind->class_name)) {
        return record_fault(name + " called on a " + o->class_name());
    }
    const std::string_view method = bind->method;
    if (method == "get_class") {
        auto* out = static_cast<EngineString*>(ret);
        // The library passes a string it has already made. Its node is released before the handle
        // is overwritten, or it would be left alive.
        release(string_node(out, "Object.get_class"));
        *out = make_string(widen(o->class_name()));
    } else if (method == "is_class") {
        // Missing arguments become a null string pointer, which string_text records as a fault and
        // reads as empty text.
        const auto* arg = static_cast<const EngineString*>(args != nullptr ? args[0] : nullptr);
        write_bool(ret, o->is_class(narrow(string_text(arg, "Object.is_class"))));
    } else if (method == "reference" || method == "init_ref") {
        ++o->refs_;
        write_bool(ret, true);
    } else if (method == "unreference") {
        // The result is true only at exactly zero. Going from 1 to 0 records a fault and returns
        // true; going from 0 to -1 records a fault and returns false.
        const int left = --o->refs_;
        if (left <= 0) record_fault("the library released the last reference of " + name);
        write_bool(ret, left == 0);
    } else if (method == "get_version_info") {
        auto* node = new DictNode;
        // Each call makes a new dictionary, and the mark lets key_of note the lookups in it.
        // Entries a test has left out of the version data are simply absent.
        node->version_info = true;
        for (const auto& [key, value] : engine.version_entries()) {
            node->entries.emplace_back(Value::string(key), value);
        }
        assign_dictionary(static_cast<EngineDictionary*>(ret), node, name.c_str());
    }
    // NativeScript.set_class_name and set_library: noted above, nothing to do.
}

// --- Memory and the engine log ---------------------------------------------------------------

void* godot_alloc(int bytes) { return std::malloc(static_cast<std::size_t>(bytes)); }
void* godot_realloc(void* p, int bytes) { return std::realloc(p, static_cast<std::size_t>(bytes)); }
void godot_free(void* p) { std::free(p); }

// Building a std::string from a null pointer is undefined, so a null text is logged as "(null)".
std::string text_or_null(const char* text) { return text != nullptr ? text : "(null)"; }

void print_error(const char* description, const char* function, const char* file, int line) {
    Engine::current().add_print({Print::error, text_or_null(description), text_or_null(function),
                                 text_or_null(file), line});
}
void print_warning(const char* description, const char* function, const char* file, int line) {
    Engine::current().add_print({Print::warning, text_or_null(description), text_or_null(function),
                                 text_or_null(file), line});
}

// --- NativeScript ---------------------------------------------------------------------------

struct CreateRecord {
    CreateFn create;
    void* method_data;
    FreeFn free;
};
struct DestroyRecord {
    DestroyFn destroy;
    void* method_data;
    FreeFn free;
};
struct MethodAttributes {
    int rpc_mode;
};
struct InstanceMethod {
    MethodFn method;
    void* method_data;
    FreeFn free;
};
// The library passes a pointer to this struct, so the order, size and alignment of its members
// must match what the library was built with.
struct PropertyAttributes {
    int rset_mode;
    int type;
    int hint;
    EngineString hint_string;
    int usage;
    EngineVariant default_value;
};
// Three ints fill bytes 0 to 11, so the hint string starts at 12. Its 8 bytes put usage at 20, the
// int there puts the default value at 24, and 24 more bytes make 48. A change in layout stops the
// build here instead of shifting the fields that are read.
static_assert(offsetof(PropertyAttributes, hint_string) == 12);
static_assert(offsetof(PropertyAttributes, usage) == 20);
static_assert(offsetof(PropertyAttributes, default_value) == 24);
static_assert(sizeof(PropertyAttributes) == 48);
struct SetRecord {
    SetFn set;
    void* method_data;
    FreeFn free;
};
struct GetRecord {
    GetFn get;
    void* method_data;
    FreeFn free;
};

// Serves both kinds of class. A wrong handle is recorded but the registration goes on; a missing
// name or a class already known ends it, so the first registration stays in place.
void register_any(bool tool, void* handle, const char* name, const char* base, CreateRecord create,
                  DestroyRecord destroy) {
    Engine& engine = Engine::current();
    if (handle != engine.handle()) record_fault("register_class with another handle");
    if (name == nullptr || base == nullptr) return record_fault("register_class without a name");
    if (engine.find_class(name) != nullptr) {
        return record_fault(std::string("class ") + name + " registered twice");
    }
    ClassRecord record;
    record.name = name;
    record.base = base;
    record.tool = tool;
    record.create = create.create;
    record.create_data = create.method_data;
    record.create_free = create.free;
    record.destroy = destroy.destroy;
    record.destroy_data = destroy.method_data;
    record.destroy_free = destroy.free;
    engine.mutable_classes().push_back(std::move(record));
    // Writes a line such as "tool_class Name Base". The log keeps the order across classes,
    // methods, properties and type tags, which the class records alone do not show.
    engine.mutable_registration_log().push_back(std::string(tool ? "tool_class " : "class ") +
                                                name + " " + base);
}
void register_class(void* handle, const char* name, const char* base, CreateRecord create,
                    DestroyRecord destroy) {
    register_any(false, handle, name, base, create, destroy);
}
void register_tool_class(void* handle, const char* name, const char* base, CreateRecord create,
                         DestroyRecord destroy) {
    register_any(true, handle, name, base, create, destroy);
}

void register_method(void* handle, const char* class_name, const char* name,
                     MethodAttributes attributes, InstanceMethod method) {
    Engine& engine = Engine::current();
    ClassRecord* record = engine.class_for_registration(handle, class_name);
    // Without a class record there is nothing to attach the method to, so the call ends here.
    if (record == nullptr) return;
    if (name == nullptr) return record_fault("register_method without a name");
    if (record->method(name) != nullptr) {
        // Unlike a repeated class, a repeated method is still added after the fault.
        record_fault(std::string("method ") + name + " registered twice");
    }
    record->methods.push_back(
        {name, attributes.rpc_mode, method.method, method.method_data, method.free});
    engine.mutable_registration_log().push_back(std::string("method ") + class_name + " " + name);
}

void register_property(void* handle, const char* class_name, const char* path,
                       PropertyAttributes* attributes, SetRecord set, GetRecord get) {
    Engine& engine = Engine::current();
    ClassRecord* record = engine.class_for_registration(handle, class_name);
    if (record == nullptr) return;
    if (path == nullptr || attributes == nullptr) {
        return record_fault("register_property without a path or attributes");
    }
    // The fields are filled by position and must keep the order in which PropertyRecord declares
    // them. The hint becomes a narrow string and the default a Value, so neither refers to the
    // library's attributes struct.
    PropertyRecord property{path,
                            attributes->rset_mode,
                            attributes->type,
                            attributes->hint,
                            narrow(string_text(&attributes->hint_string, "register_property")),
                            attributes->usage,
                            Value::from_engine(&attributes->default_value),
                            set.set,
                            set.method_data,
                            get.get,
                            get.method_data};
    record->properties.push_back(std::move(property));
    engine.mutable_registration_log().push_back(std::string("property ") + class_name + " " + path);
}

void* get_userdata(void* object) {
    Object* o = Engine::current().object_of(object);
    // User data is given out only for an object with a script attached; a plain engine object
    // gives null.
    return o != nullptr && !o->script.empty() ? o->userdata : nullptr;
}

void set_type_tag(void* handle, const char* class_name, const void* tag) {
    Engine& engine = Engine::current();
    ClassRecord* record = engine.class_for_registration(handle, class_name);
    if (record == nullptr) return;
    record->type_tag = tag;
    // Kept apart from the tag itself, so that a call with a null tag can be told from no call at
    // all.
    record->type_tag_set = true;
    engine.mutable_registration_log().push_back(std::string("type_tag ") + class_name);
}

// Goes from the object to its script name, from there to the class record and then to the tag. It
// gives null as soon as one of these is absent.
const void* get_type_tag(const void* object) {
    Engine& engine = Engine::current();
    const Object* o = engine.object_of(object);
    if (o == nullptr || o->script.empty()) return nullptr;
    const ClassRecord* record = engine.find_class(o->script);
    return record != nullptr ? record->type_tag : nullptr;
}

// --- Slot bookkeeping ---------------------------------------------------------------------

template <typename Fn>
std::uintptr_t bits_of(Fn* fn) {
    std::uintptr_t bits;
    // The table stores addresses as integers. Copying the bytes needs both types to have the same
    // size, which this checks.
    static_assert(sizeof bits == sizeof fn);
    std::memcpy(&bits, &fn, sizeof bits);
    return bits;
}

// Each implemented function behind a slot counts its calls and then runs the
// hooks set for it.
template <auto Fn>
struct Entry;
// Each function gets its own instance of this template, with its own slot number and a plain
// static function of the same signature, so the address of call can stand in a table in place of
// the function.
template <typename R, typename... A, R (*Fn)(A...)>
struct Entry<Fn> {
    // Holds -1 until a slot is assigned through the pointer that implemented() hands out. Being
    // static, the number is shared by all engines of the process.
    static inline int slot = -1;
    static R call(A... args) {
        Engine& engine = Engine::current();
        engine.count_call(slot);
        // A void result cannot be stored, hence two branches. In both the function has finished
        // before the hooks run.
        if constexpr (std::is_void_v<R>) {
            Fn(args...);
            engine.run_hooks(slot);
        } else {
            // The result is held while the hooks run, so a hook can enter the library again after
            // the function's work but before the caller sees what it returned.
            R result = Fn(args...);
            engine.run_hooks(slot);
            return result;
        }
    }
};

template <auto Fn>
Implementation implemented(std::string_view name) {
    // Passes out the address of the slot number, not its value, so that it can be set later from
    // outside.
    return {name, bits_of(&Entry<Fn>::call), &Entry<Fn>::slot};
}

// The API name is made from the C++ name: vector2_new becomes "godot_vector2_new". Functions whose
// names do not fit, such as godot_alloc and the NativeScript ones, are listed below with the name
// written out.
#define QX_SIM_IMPL(function) implemented<&function>("godot_" #function)

// A function written above has no effect on the tables until it is listed here. The list is built
// during static initialisation, so static initialisers in other source files must not rely on it.
const std::vector<Implementation> all_implementations = {
    QX_SIM_IMPL(vector2_new),
    QX_SIM_IMPL(vector2_get_x),
    QX_SIM_IMPL(vector2_get_y),
    QX_SIM_IMPL(variant_get_type),
    QX_SIM_IMPL(variant_new_copy),
    QX_SIM_IMPL(variant_new_nil),
    QX_SIM_IMPL(variant_new_bool),
    QX_SIM_IMPL(variant_new_uint),
    QX_SIM_IMPL(variant_new_int),
    QX_SIM_IMPL(variant_new_real),
    QX_SIM_IMPL(variant_new_string),
    QX_SIM_IMPL(variant_new_vector2),
    QX_SIM_IMPL(variant_new_object),
    QX_SIM_IMPL(variant_new_dictionary),
    QX_SIM_IMPL(variant_new_array),
    QX_SIM_IMPL(variant_as_bool),
    QX_SIM_IMPL(variant_as_uint),
    QX_SIM_IMPL(variant_as_int),
    QX_SIM_IMPL(variant_as_real),
    QX_SIM_IMPL(variant_as_string),
    QX_SIM_IMPL(variant_as_vector2),
    QX_SIM_IMPL(variant_as_object),
    QX_SIM_IMPL(variant_as_dictionary),
    QX_SIM_IMPL(variant_as_array),
    QX_SIM_IMPL(variant_operator_equal),
    QX_SIM_IMPL(variant_operator_less),
    QX_SIM_IMPL(variant_booleanize),
    QX_SIM_IMPL(variant_destroy),
    QX_SIM_IMPL(char_string_length),
    QX_SIM_IMPL(char_string_get_data),
    QX_SIM_IMPL(char_string_destroy),
    QX_SIM_IMPL(string_new),
    QX_SIM_IMPL(string_new_copy),
    QX_SIM_IMPL(string_new_with_wide_string),
    QX_SIM_IMPL(string_wide_str),
    QX_SIM_IMPL(string_length),
    QX_SIM_IMPL(string_operator_equal),
    QX_SIM_IMPL(string_utf8),
    QX_SIM_IMPL(string_chars_to_utf8),
    QX_SIM_IMPL(string_chars_to_utf8_with_len),
    QX_SIM_IMPL(string_destroy),
    QX_SIM_IMPL(dictionary_new),
    QX_SIM_IMPL(dictionary_new_copy),
    QX_SIM_IMPL(dictionary_destroy),
    QX_SIM_IMPL(dictionary_size),
    QX_SIM_IMPL(dictionary_empty),
    QX_SIM_IMPL(dictionary_clear),
    QX_SIM_IMPL(dictionary_has),
    QX_SIM_IMPL(dictionary_erase),
    QX_SIM_IMPL(dictionary_erase_with_return),
    QX_SIM_IMPL(dictionary_keys),
    QX_SIM_IMPL(dictionary_values),
    QX_SIM_IMPL(dictionary_get),
    QX_SIM_IMPL(dictionary_get_with_default),
    QX_SIM_IMPL(dictionary_set),
    QX_SIM_IMPL(dictionary_operator_equal),
    QX_SIM_IMPL(array_new),
    QX_SIM_IMPL(array_new_copy),
    QX_SIM_IMPL(array_get),
    QX_SIM_IMPL(array_append),
    QX_SIM_IMPL(array_size),
    QX_SIM_IMPL(array_destroy),
    QX_SIM_IMPL(object_destroy),
    QX_SIM_IMPL(global_get_singleton),
    QX_SIM_IMPL(is_instance_valid),
    QX_SIM_IMPL(method_bind_get_method),
    QX_SIM_IMPL(method_bind_ptrcall),
    implemented<&godot_alloc>("godot_alloc"),
    implemented<&godot_realloc>("godot_realloc"),
    implemented<&godot_free>("godot_free"),
    QX_SIM_IMPL(print_error),
    QX_SIM_IMPL(print_warning),
    implemented<&register_class>("godot_nativescript_register_class"),
    implemented<&register_tool_class>("godot_nativescript_register_tool_class"),
    implemented<&register_method>("godot_nativescript_register_method"),
    implemented<&register_property>("godot_nativescript_register_property"),
    implemented<&get_userdata>("godot_nativescript_get_userdata"),
    implemented<&set_type_tag>("godot_nativescript_set_type_tag"),
    implemented<&get_type_tag>("godot_nativescript_get_type_tag"),
};

#undef QX_SIM_IMPL

template <int I>
void stub() {
    // Each slot has its own instance of this function, so the number tells the engine which slot
    // was called.
    Engine::current().unexpected_call(I);
}

template <int... I>
std::vector<std::uintptr_t> make_stubs(std::integer_sequence<int, I...>) {
    // Expands the sequence into one address per slot in rising order: a count of three gives
    // stub<0>, stub<1>, stub<2>. The position in the vector is therefore the slot number.
    return {bits_of(&stub<I>)...};
}

}  // namespace

std::span<const Implementation> implementations() { return all_implementations; }

std::uintptr_t stub_for(int slot) {
    // Built on the first call and kept from then on, with one stub for each name in the slot list.
    static const std::vector<std::uintptr_t> stubs =
        make_stubs(std::make_integer_sequence<int, slot_total>{});
    // at() throws for a slot outside the list. A negative number turns into a very large one in
    // the cast and is caught the same way.
    return stubs.at(static_cast<std::size_t>(slot));
}

}  // namespace qx::sim
