// A stand-in for the Godot engine, for tests only.
//
// It lays out the ten GDNative API tables exactly as the engine does (table
// headers, chains, the core table's extension list, function slots in slot
// order), implements the functions the library calls over small C++ values,
// and fills every other slot with a stub that records "unexpected call <name>".
// It drives the library's three entry points and the NativeScript callbacks
// the library registers, and it records everything a test wants to see: the
// engine log, the start-up reports, the registration, the keys read from the
// version dictionary, the calls made through each slot.
//
// Engine memory is accounted for: every engine string, char string,
// dictionary and array that exists is counted (variants holding one of them
// share it), so a value the library forgets to destroy shows as a live value
// once the engine is gone. Values used after their destruction, engine
// objects whose reference count the library leaves changed, and calls through
// the inert slots are recorded as faults.
//
// One Engine exists at a time; the C functions in its tables reach it through
// a process-wide pointer.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qx::sim {

// ---------------------------------------------------------------------------
// The engine's value layouts, as the C interface passes them.

struct EngineVariant {
    std::uint8_t bytes[24];
};
struct EngineString {
    std::uint8_t bytes[8];
};
struct EngineCharString {
    std::uint8_t bytes[8];
};
struct EngineDictionary {
    std::uint8_t bytes[8];
};
struct EngineArray {
    std::uint8_t bytes[8];
};
struct EngineVector2 {
    std::uint8_t bytes[8];  // two 32-bit floats, x then y
};

struct ApiVersion {
    std::uint32_t major;
    std::uint32_t minor;
    bool operator==(const ApiVersion&) const = default;
};

enum class Type : int {
    nil = 0,
    boolean = 1,
    integer = 2,
    real = 3,
    string = 4,
    vector2 = 5,
    rect2 = 6,
    vector3 = 7,
    transform2d = 8,
    plane = 9,
    quat = 10,
    aabb = 11,
    basis = 12,
    transform = 13,
    color = 14,
    node_path = 15,
    rid = 16,
    object = 17,
    dictionary = 18,
    array = 19,
    pool_byte_array = 20,
    pool_int_array = 21,
    pool_real_array = 22,
    pool_string_array = 23,
    pool_vector2_array = 24,
    pool_vector3_array = 25,
    pool_color_array = 26,
};

// NativeScript and property enumerations the tests compare with.
inline constexpr int rpc_disabled = 0;
inline constexpr int hint_none = 0;
inline constexpr int usage_default = 7;  // storage | editor | network

// ---------------------------------------------------------------------------
// Values as the tests write and read them. A Value is a plain C++ value; it
// becomes an engine variant when handed to the library and is read back from
// one. Dictionaries and arrays are shared by reference, as in the engine.

class Object;
struct DictNode;
struct ArrayNode;

struct Vec2 {
    float x;
    float y;
    bool operator==(const Vec2&) const = default;
};

class Value {
public:
    Value() = default;  // nil
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    static Value boolean(bool b);
    static Value integer(std::int64_t i);
    static Value real(double r);
    static Value string(std::string_view utf8);
    static Value vector2(float x, float y);
    static Value object(Object* o);  // a null pointer gives a null object
    static Value dictionary(std::vector<std::pair<Value, Value>> entries = {});
    static Value array(std::vector<Value> items = {});
    // A value of any other type (Rect2, PoolByteArray, ...), holding nothing.
    static Value placeholder(Type type);

    Type type() const noexcept { return type_; }
    bool is_nil() const noexcept { return type_ == Type::nil; }
    bool as_bool() const noexcept { return b_; }
    std::int64_t as_int() const noexcept { return i_; }
    double as_real() const noexcept { return r_; }
    const std::string& as_string() const noexcept { return s_; }
    Vec2 as_vector2() const noexcept { return v_; }
    Object* as_object() const noexcept { return o_; }

    // Dictionaries: entries in insertion order.
    const std::vector<std::pair<Value, Value>>& entries() const;
    std::vector<std::string> keys() const;  // the keys' engine texts, in order
    // The value under a string key; nil when absent or not a dictionary.
    Value operator[](std::string_view key) const;
    std::size_t size() const;  // entries of a dictionary, items of an array
    // Arrays.
    const std::vector<Value>& items() const;

    // The engine's own text of the value (godot_variant_as_string).
    std::string text() const;

    // Same type and same content; dictionaries and arrays compare deeply.
    bool operator==(const Value& other) const;

    // Engine side: a new variant holding this value, and the value of one.
    void to_engine(EngineVariant* out) const;
    static Value from_engine(const EngineVariant* in);

    // Internal: the shared containers.
    DictNode* dict_node() const noexcept { return d_; }
    ArrayNode* array_node() const noexcept { return a_; }

private:
    void release() noexcept;
    void copy_from(const Value& other);

    Type type_ = Type::nil;
    bool b_ = false;
    std::int64_t i_ = 0;
    double r_ = 0;
    Vec2 v_{};
    std::string s_;
    Object* o_ = nullptr;
    DictNode* d_ = nullptr;
    ArrayNode* a_ = nullptr;
};

// Short forms for tests.
inline Value nil() { return {}; }
inline Value boolean(bool b) { return Value::boolean(b); }
inline Value integer(std::int64_t i) { return Value::integer(i); }
inline Value real(double r) { return Value::real(r); }
inline Value text(std::string_view s) { return Value::string(s); }
inline Value vec2(float x, float y) { return Value::vector2(x, y); }
inline Value dict(std::vector<std::pair<Value, Value>> entries = {}) {
    return Value::dictionary(std::move(entries));
}

// gtest prints a Value as its type and engine text.
void PrintTo(const Value& value, std::ostream* os);

// ---------------------------------------------------------------------------
// Accounting of engine memory, process-wide.

struct LiveCounts {
    long strings = 0;
    long char_strings = 0;
    long dictionaries = 0;
    long arrays = 0;
    long total() const { return strings + char_strings + dictionaries + arrays; }
    bool operator==(const LiveCounts&) const = default;
};
void PrintTo(const LiveCounts& counts, std::ostream* os);
LiveCounts live_values();

// Faults seen by the value functions (use after destroy and the like). The
// Engine collects them with its own.
void record_fault(std::string text);

// ---------------------------------------------------------------------------
// Engine objects.

class Object {
public:
    Object(std::string class_name, std::uint64_t id);

    const std::string& class_name() const { return class_name_; }
    std::uint64_t id() const { return id_; }
    // Whether the object is of the engine class `name` or derives from it.
    bool is_class(std::string_view name) const;
    bool is_reference() const { return is_class("Reference"); }

    // References held: 1 for the engine's own, more while the library or a
    // variant holds one.
    int references() const { return refs_.load(); }

    // The NativeScript attached (a class name of the registry) and its data.
    std::string script;
    void* userdata = nullptr;
    bool script_destroyed = false;

    std::atomic<int> refs_{1};

private:
    std::string class_name_;
    std::uint64_t id_;
};

// ---------------------------------------------------------------------------
// What the engine records.

struct Print {
    enum Kind { error, warning };
    Kind kind;
    std::string description;
    std::string function;
    std::string file;
    int line;
    bool operator==(const Print&) const = default;
};
void PrintTo(const Print& print, std::ostream* os);

struct LoadReport {
    enum Kind { loading_error, version_mismatch };
    Kind kind;
    const void* library;  // the library object handed back
    std::string what;
    ApiVersion want{};
    ApiVersion have{};
};

// C function pointer types of the NativeScript records.
using CreateFn = void* (*)(void* owner, void* method_data);
using DestroyFn = void (*)(void* owner, void* method_data, void* instance_data);
using MethodFn = EngineVariant (*)(void* owner, void* method_data, void* instance_data, int argc,
                                   EngineVariant** argv);
using SetFn = void (*)(void* owner, void* method_data, void* instance_data, EngineVariant* value);
using GetFn = EngineVariant (*)(void* owner, void* method_data, void* instance_data);
using FreeFn = void (*)(void*);

struct MethodRecord {
    std::string name;
    int rpc_mode;
    MethodFn call;
    void* method_data;
    FreeFn free;
};

struct PropertyRecord {
    std::string path;
    int rset_mode;
    int type;
    int hint;
    std::string hint_string;
    int usage;
    Value default_value;
    SetFn set;
    void* set_data;
    GetFn get;
    void* get_data;
};

struct ClassRecord {
    std::string name;
    std::string base;
    bool tool = false;
    CreateFn create = nullptr;
    void* create_data = nullptr;
    FreeFn create_free = nullptr;
    DestroyFn destroy = nullptr;
    void* destroy_data = nullptr;
    FreeFn destroy_free = nullptr;
    const void* type_tag = nullptr;
    bool type_tag_set = false;
    std::vector<MethodRecord> methods;
    std::vector<PropertyRecord> properties;

    const MethodRecord* method(std::string_view name) const;
    const PropertyRecord* property(std::string_view path) const;
    std::vector<std::string> method_names() const;
};

// ---------------------------------------------------------------------------
// The tables.

enum class Table : int {
    core_1_0,
    core_1_1,
    core_1_2,
    nativescript_1_0,
    nativescript_1_1,
    pluginscript_1_0,
    arvr_1_1,
    videodecoder_0_1,
    net_3_1,
    net_3_2,
};
inline constexpr int table_count = 10;

// How an instance's owner looks to the create callback.
enum class Owner {
    reference,  // a "Reference", as the engine makes it for a script instance
    plain,      // an object that is no "Reference" (a "Node")
    null,       // no owner at all
};

// The version dictionary of the "Engine" singleton, entry by entry, so that a
// test can leave a key out or give it another type.
using VersionEntries = std::vector<std::pair<std::string, Value>>;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- Knobs, set before init() ------------------------------------------
    void set_table_version(Table table, std::uint32_t major, std::uint32_t minor);
    // Takes the table out of its chain (the first core table cannot go).
    void remove_table(Table table);
    // Leaves the slot of the named function empty; throws when no table has it.
    void clear_slot(std::string_view function);
    void set_report_callbacks(bool present) { report_callbacks_ = present; }
    void set_in_editor(bool in_editor) { in_editor_ = in_editor; }
    // The version dictionary: major, minor, patch and the text "string".
    void set_version(int major, int minor, int patch, std::string text);
    void set_version_entries(VersionEntries entries) { version_ = std::move(entries); }
    void remove_engine_singleton() { engine_singleton_present_ = false; }

    // --- Entry points -------------------------------------------------------
    void init();                      // godot_gdnative_init with the engine's options
    void init_without_options_api();  // the same with no core table at all
    void nativescript_init();         // godot_nativescript_init with the engine's handle
    void start() {                    // both, as the engine does on load
        init();
        nativescript_init();
    }
    void terminate();  // godot_gdnative_terminate
    void terminate_with_null_options();

    // --- Registration -------------------------------------------------------
    const std::vector<ClassRecord>& classes() const { return classes_; }
    const ClassRecord* find_class(std::string_view name) const;
    // One line per registration call, in order: "class <name> <base>",
    // "tool_class <name> <base>", "type_tag <name>", "property <name> <path>",
    // "method <name> <method>".
    const std::vector<std::string>& registration_log() const { return registration_log_; }

    // --- Objects and script instances ---------------------------------------
    Object* make_object(std::string class_name);
    // Creates a script instance: the class's create callback runs with the
    // owner; the instance's object is returned (for a null owner, an object
    // that stands for the instance all the same).
    Object* create_instance(std::string_view class_name, Owner owner = Owner::reference);
    // The destroy callback with the instance's data.
    void destroy_instance(Object* instance);
    // The destroy callback of a class with any data, e.g. null.
    void destroy_raw(std::string_view class_name, Object* owner, void* instance_data);

    // A script call: the method's registered function with argc and argv.
    Value call(Object* instance, std::string_view method, const std::vector<Value>& args = {});
    // The same with the object and the instance data given explicitly.
    Value call_raw(std::string_view class_name, std::string_view method, Object* owner,
                   void* instance_data, const std::vector<Value>& args = {});
    Value get_property(Object* instance, std::string_view path);
    void set_property(Object* instance, std::string_view path, const Value& value);
    Value get_property_raw(std::string_view class_name, std::string_view path, Object* owner,
                           void* instance_data);
    void set_property_raw(std::string_view class_name, std::string_view path, Object* owner,
                          void* instance_data, const Value& value);

    // --- What the engine saw ------------------------------------------------
    std::vector<Print> prints() const;
    void clear_prints();
    const std::vector<LoadReport>& load_reports() const { return load_reports_; }
    // The keys the library looked up in a version dictionary, in order.
    std::vector<std::string> version_keys_read() const;
    // How often the library called the named function through its slot.
    std::uint64_t calls_of(std::string_view function) const;
    // Calls through every slot together.
    std::uint64_t total_calls() const;
    // The engine methods the library called through godot_method_bind_ptrcall,
    // as "Class.method", in order.
    std::vector<std::string> method_bind_calls() const;
    std::vector<std::string> faults() const;
    bool terminated() const { return terminated_; }
    // The object that stands for the library in the options and reports.
    const Object* library_object() const { return library_object_; }

    // Runs `hook` (once) right after the library's next call of `function`;
    // tests use it to re-enter the library from inside a call.
    void after_next_call(std::string_view function, std::function<void()> hook);
    void clear_hooks();

    // Destroys the instances still alive, terminates the library if it was
    // not, and checks the objects' reference counts. Returns every fault.
    std::vector<std::string> finish();

    // --- For the C functions of the tables ----------------------------------
    static Engine& current();
    void add_fault(std::string text);
    void add_print(Print print);
    void add_load_report(LoadReport report);
    void note_version_key(std::string key);
    void count_call(int slot);
    void unexpected_call(int slot);
    void run_hooks(int slot);
    Object* object_of(const void* pointer);  // null and recorded when unknown
    ClassRecord* class_for_registration(void* handle, const char* name);
    const void* handle() const { return &handle_; }
    Object* engine_singleton() { return engine_singleton_present_ ? singleton_ : nullptr; }
    const VersionEntries& version_entries() const { return version_; }
    std::vector<ClassRecord>& mutable_classes() { return classes_; }
    std::vector<std::string>& mutable_registration_log() { return registration_log_; }
    void note_method_bind_call(std::string name);

private:
    struct TableBuffer;
    const ClassRecord& class_named(std::string_view name) const;
    void link_tables();
    void build_options(void* out);

    std::vector<std::unique_ptr<TableBuffer>> tables_;
    std::vector<const void*> extensions_;
    bool report_callbacks_ = true;
    bool in_editor_ = false;
    bool engine_singleton_present_ = true;
    bool terminated_ = false;
    VersionEntries version_;
    int handle_ = 0;

    mutable std::mutex mutex_;  // prints, faults, keys, hooks, objects
    std::vector<Print> prints_;
    std::vector<std::string> faults_;
    std::vector<std::string> version_keys_;
    std::vector<std::string> method_bind_calls_;
    std::vector<LoadReport> load_reports_;
    std::multimap<int, std::function<void()>> hooks_;
    std::unique_ptr<std::atomic<std::uint64_t>[]> call_counts_;

    std::vector<ClassRecord> classes_;
    std::vector<std::string> registration_log_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> instances_;
    std::uint64_t next_id_ = 1288;
    Object* library_object_ = nullptr;
    Object* singleton_ = nullptr;
    EngineString library_path_{};
};

// ---------------------------------------------------------------------------
// Standard error of the process, captured while the object lives.

class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    // Stops capturing (once) and gives everything written meanwhile.
    std::string finish();

private:
    int saved_fd_ = -1;
    std::FILE* file_ = nullptr;
    std::string text_;
};

}  // namespace qx::sim
