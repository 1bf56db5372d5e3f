// The host engine: its tables, options, objects, script instances and what it
// records.
#include "tests/host/sim/engine.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <stdexcept>

#include "tests/host/sim/internal.hpp"

// The library's entry points, as the engine sees them.
extern "C" {
// C linkage carries no parameter types, so the linker matches these by name alone. A change of
// signature in the library has to be repeated here by hand.
void godot_gdnative_init(void* options);
void godot_nativescript_init(void* handle);
void godot_gdnative_terminate(void* options);
}

namespace qx::sim {

namespace {

// Set by the constructor and cleared by the destructor, without a lock. The engine must therefore
// exist before any thread calls into it and outlive the last such call.
Engine* current_engine = nullptr;

// Handed over as a bare pointer, so field order and padding are the whole contract. The one-byte
// flag is followed by seven bytes of padding, which puts the first hash at 8.
struct InitOptions {
    bool in_editor;
    std::uint64_t core_api_hash;
    std::uint64_t editor_api_hash;
    std::uint64_t no_api_hash;
    void (*report_version_mismatch)(const void*, const char*, ApiVersion, ApiVersion);
    void (*report_loading_error)(const void*, const char*);
    void* library;
    const void* api;
    const EngineString* active_library_path;
};
static_assert(offsetof(InitOptions, core_api_hash) == 8);
// Three 8-byte hashes from offset 8 end at 32, and 8-byte pointers follow from there. With 4-byte
// pointers the next field would land at 36 and the build would stop here.
static_assert(offsetof(InitOptions, report_version_mismatch) == 32);
static_assert(offsetof(InitOptions, report_loading_error) == 40);
static_assert(offsetof(InitOptions, library) == 48);
static_assert(offsetof(InitOptions, api) == 56);
static_assert(offsetof(InitOptions, active_library_path) == 64);

struct TerminateOptions {
    bool in_editor;
};

constexpr std::uint32_t android_type = 3;

}  // namespace

// Takes the engine's mutex through add_fault, so it must not be called while that mutex is held.
// The fallback covers values that outlive the engine.
void record_fault(std::string text) {
    if (current_engine != nullptr) {
        current_engine->add_fault(std::move(text));
    } else {
        std::fprintf(stderr, "host engine fault with no engine: %s\n", text.c_str());
    }
}

void report_version_mismatch(const void* library, const char* what, ApiVersion want,
                             ApiVersion have) {
    // A null text becomes an empty one, because building a std::string from a null pointer is
    // undefined.
    Engine::current().add_load_report(
        {LoadReport::version_mismatch, library, what != nullptr ? what : "", want, have});
}

void report_loading_error(const void* library, const char* what) {
    Engine::current().add_load_report(
        {LoadReport::loading_error, library, what != nullptr ? what : "", {}, {}});
}

// --- Objects and records -------------------------------------------------------

Object::Object(std::string class_name, std::uint64_t id)
    : class_name_(std::move(class_name)), id_(id) {}

bool Object::is_class(std::string_view name) const { return class_derives(class_name_, name); }

// Returns the first match or null. The pointer leads into the vector and goes stale when another
// method is added.
const MethodRecord* ClassRecord::method(std::string_view name) const {
    for (const MethodRecord& m : methods) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

const PropertyRecord* ClassRecord::property(std::string_view path) const {
    for (const PropertyRecord& p : properties) {
        if (p.path == path) return &p;
    }
    return nullptr;
}

std::vector<std::string> ClassRecord::method_names() const {
    std::vector<std::string> out;
    for (const MethodRecord& m : methods) out.push_back(m.name);
    return out;
}

// --- Tables ---------------------------------------------------------------------

// One table in memory: the header, for the first core table its extension
// list, then the function slots.
struct Engine::TableBuffer {
    std::uint32_t type;
    ApiVersion version;
    bool present = true;
    bool first_core = false;
    int first_slot = 0;
    int slot_count = 0;
    // Whole 64-bit words keep the slots and pointers aligned. The vector is sized once in the
    // constructor and not resized later, so addresses stored in other headers stay valid.
    std::vector<std::uint64_t> words;

    // The common header is 24 bytes: type at 0, major at 4, minor at 8, the next pointer at 16.
    // The first core table adds the extension count at 24 and the list pointer at 32, so its slots
    // start at 40.
    std::size_t slot_offset() const { return first_core ? 40 : 24; }
    std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(words.data()); }
    const void* address() const { return words.data(); }
    template <typename T>
    void put(std::size_t offset, T value) {
        std::memcpy(bytes() + offset, &value, sizeof value);
    }
};

Engine::Engine() {
    // Thrown before anything is changed. The destructor does not run for a constructor that
    // throws, so the engine already alive keeps its place.
    if (current_engine != nullptr) throw std::logic_error("one host engine at a time");
    current_engine = this;
    const std::span<const char* const> names = slot_names();
    // One counter for each slot, starting at zero and indexed by the slot's number across all
    // tables.
    call_counts_ = std::make_unique<std::atomic<std::uint64_t>[]>(names.size());

    std::map<std::string_view, const Implementation*> by_name;
    for (const Implementation& impl : implementations()) by_name[impl.name] = &impl;

    // Runs on from table to table and is not reset. If the first table has 3 functions, the second
    // begins at slot 3, so the layouts must follow the order of slot_names().
    int slot = 0;
    for (const TableLayout& layout : table_layouts()) {
        auto table = std::make_unique<TableBuffer>();
        table->type = layout.type;
        table->version = {layout.major, layout.minor};
        table->first_core = tables_.empty();
        table->first_slot = slot;
        table->slot_count = layout.slot_count;
        // Sized in 8-byte words. A first core table with 10 slots gets 40 / 8 + 10 = 15 words, any
        // other table with 10 slots gets 24 / 8 + 10 = 13.
        table->words.assign(table->slot_offset() / 8 + static_cast<std::size_t>(layout.slot_count),
                            0);
        for (int k = 0; k < layout.slot_count; ++k, ++slot) {
            // The stub is the default, so a function without an implementation still has something
            // to call. An implementation found by name replaces it and is told its slot number.
            std::uintptr_t function = stub_for(slot);
            if (const auto it = by_name.find(names[static_cast<std::size_t>(slot)]);
                it != by_name.end()) {
                *it->second->slot = slot;
                function = it->second->function;
            }
            // Slot k lies 8 * k bytes after the header, so k = 2 in the first core table is at 40
            // + 16 = 56.
            table->put(table->slot_offset() + 8 * static_cast<std::size_t>(k), function);
        }
        tables_.push_back(std::move(table));
    }
    // The engine also offers Android 1.1, which the library does not use.
    auto android = std::make_unique<TableBuffer>();
    // Added after the layouts so that their indices, which Table values are cast to, do not shift.
    // Its slot count stays 0, so clear_slot passes over it and three header words are enough.
    android->type = android_type;
    android->version = {1, 1};
    android->words.assign(3, 0);
    tables_.push_back(std::move(android));

    set_version(3, 5, 1, "3.5.1.stable.official");
    // Both objects go through make_object, so finish() checks their reference counts as well. They
    // take the first two ids, 1288 and 1289.
    library_object_ = make_object("GDNativeLibrary");
    singleton_ = make_object("_Engine");
    library_path_ = make_string(L"res://addons/qx/bin/x11/libqx.so");
}

Engine::~Engine() {
    // The path is a raw engine value with no destructor of its own, so it has to be released by
    // hand.
    destroy_string(&library_path_);
    // Values held by the classes and the version entries are released while current_engine is
    // still set. Left to the member destructors, a fault in their release would go to standard
    // error instead of this engine.
    classes_.clear();
    version_.clear();
    current_engine = nullptr;
}

Engine& Engine::current() {
    if (current_engine == nullptr) {
        std::fprintf(stderr, "the library called the engine while there is none\n");
        std::abort();
    }
    return *current_engine;
}

// Changes only the stored version. The header in memory follows when link_tables runs, at the next
// init. The enum value is used as an index, so the layouts must keep the order of Table.
void Engine::set_table_version(Table table, std::uint32_t major, std::uint32_t minor) {
    tables_.at(static_cast<std::size_t>(table))->version = {major, minor};
}

void Engine::remove_table(Table table) {
    // The options point at this table and the extension list hangs from it, so nothing could be
    // reached without it.
    if (table == Table::core_1_0) throw std::invalid_argument("the first core table stays");
    // The buffer stays in the vector so that the other indices hold; link_tables just stops
    // pointing to it.
    tables_.at(static_cast<std::size_t>(table))->present = false;
}

void Engine::clear_slot(std::string_view function) {
    const std::span<const char* const> names = slot_names();
    for (auto& table : tables_) {
        for (int k = 0; k < table->slot_count; ++k) {
            // Turns the position within this table into the number that runs across all tables.
            // One operand is a string_view, so the text is compared, not the address.
            if (names[static_cast<std::size_t>(table->first_slot + k)] == function) {
                // Written to the table at once. link_tables rewrites headers only, so the slot
                // stays empty for the rest of this engine's life.
                table->put(table->slot_offset() + 8 * static_cast<std::size_t>(k),
                           std::uintptr_t{0});
                return;
            }
        }
    }
    throw std::invalid_argument("no slot named " + std::string(function));
}

void Engine::set_version(int major, int minor, int patch, std::string text) {
    // Only the numbers, the packed number and the text follow the arguments; status, build and
    // year are fixed. For 3.5.1 the packed value is (3 << 16) | (5 << 8) | 1 = 0x030501.
    version_ = {{"major", Value::integer(major)},
                {"minor", Value::integer(minor)},
                {"patch", Value::integer(patch)},
                {"hex", Value::integer((major << 16) | (minor << 8) | patch)},
                {"status", Value::string("stable")},
                {"build", Value::string("official")},
                {"year", Value::integer(2022)},
                {"string", Value::string(text)}};
}

// Writes every header: each present table links to the next present table of
// its type, and the first core table lists the first table of each extension
// type.
void Engine::link_tables() {
    extensions_.clear();
    for (std::size_t i = 0; i < tables_.size(); ++i) {
        TableBuffer& table = *tables_[i];
        const void* next = nullptr;
        // Searches forward and stops at the first match. With three tables of one type and the
        // middle one removed, the first links straight to the third. A removed table still gets a
        // header, but no other table points to it.
        for (std::size_t j = i + 1; j < tables_.size() && next == nullptr; ++j) {
            if (tables_[j]->present && tables_[j]->type == table.type) next = tables_[j]->address();
        }
        table.put(0, table.type);
        table.put(4, table.version.major);
        table.put(8, table.version.minor);
        table.put(16, next);
    }
    // A type with no present table leaves no gap, so a position in the list is not a type number:
    // without type 2, type 3 moves up to index 1.
    for (std::uint32_t type = 1; type <= 6; ++type) {
        for (const auto& table : tables_) {
            if (table->present && table->type == type) {
                extensions_.push_back(table->address());
                break;
            }
        }
    }
    TableBuffer& core = *tables_.front();
    core.put(24, static_cast<std::uint32_t>(extensions_.size()));
    // Taken only after the last push_back, since growth may move the list. The library sees this
    // storage directly, so another init rewrites what it points to.
    core.put(32, static_cast<const void* const*>(extensions_.data()));
}

void Engine::build_options(void* out) {
    // Linking on every init is what makes versions and removals set beforehand take effect.
    link_tables();
    // Zeroes the hashes and both callbacks, so with report callbacks switched off the library
    // receives null pointers.
    InitOptions options{};
    options.in_editor = in_editor_;
    if (report_callbacks_) {
        options.report_version_mismatch = &sim::report_version_mismatch;
        options.report_loading_error = &sim::report_loading_error;
    }
    options.library = library_object_;
    options.api = tables_.front()->address();
    options.active_library_path = &library_path_;
    std::memcpy(out, &options, sizeof options);
}

// --- Entry points -----------------------------------------------------------------

void Engine::init() {
    // The options live only for the duration of the call, while the tables, path and library
    // object they point to live as long as the engine.
    InitOptions options;
    build_options(&options);
    // Cleared before the library runs, so finish() will terminate it whatever the call did.
    terminated_ = false;
    godot_gdnative_init(&options);
}

void Engine::init_without_options_api() {
    InitOptions options;
    build_options(&options);
    // Must come after build_options, which fills the pointer in.
    options.api = nullptr;
    terminated_ = false;
    godot_gdnative_init(&options);
}

// The handle serves by its address, which class_for_registration compares with the one the library
// passes back.
void Engine::nativescript_init() { godot_nativescript_init(&handle_); }

void Engine::terminate() {
    TerminateOptions options{in_editor_};
    godot_gdnative_terminate(&options);
    // Tells finish() not to terminate a second time. Instances still alive are not destroyed here.
    terminated_ = true;
}

void Engine::terminate_with_null_options() {
    godot_gdnative_terminate(nullptr);
    terminated_ = true;
}

// --- Registration --------------------------------------------------------------------

const ClassRecord* Engine::find_class(std::string_view name) const {
    // The result points into classes_ and goes stale when another class is registered.
    for (const ClassRecord& c : classes_) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

const ClassRecord& Engine::class_named(std::string_view name) const {
    const ClassRecord* c = find_class(name);
    if (c == nullptr) throw std::out_of_range("no class registered as " + std::string(name));
    return *c;
}

ClassRecord* Engine::class_for_registration(void* handle, const char* name) {
    // A wrong handle is recorded but does not stop the registration. Only a null or unregistered
    // name gives null, which callers have to check for.
    if (handle != &handle_) add_fault("registration with another handle");
    if (name == nullptr) {
        add_fault("registration without a class name");
        return nullptr;
    }
    for (ClassRecord& c : classes_) {
        if (c.name == name) return &c;
    }
    add_fault(std::string("registration for the unregistered class ") + name);
    return nullptr;
}

// --- Objects and instances --------------------------------------------------------------

Object* Engine::make_object(std::string class_name) {
    std::lock_guard lock(mutex_);
    // Each object has its own allocation and is kept until the engine goes, so pointers to it
    // survive growth of the vector.
    objects_.push_back(std::make_unique<Object>(std::move(class_name), next_id_++));
    return objects_.back().get();
}

Object* Engine::object_of(const void* pointer) {
    {
        // The inner scope releases the mutex before add_fault takes it again; holding on to it
        // would deadlock. The pointer is only compared, never followed, so any value may be
        // passed.
        std::lock_guard lock(mutex_);
        for (const auto& o : objects_) {
            if (o.get() == pointer) return o.get();
        }
    }
    add_fault("the library passed an unknown engine object");
    return nullptr;
}

Object* Engine::create_instance(std::string_view class_name, Owner owner) {
    const ClassRecord& c = class_named(class_name);
    // A null owner also gets a "Reference" here, as a handle for the test; only the callback sees
    // null.
    Object* o = make_object(owner == Owner::plain ? "Node" : "Reference");
    o->script = c.name;
    // The script name is set before the callback and the data only after it returns, so a call on
    // this object from inside the callback would pass null data.
    o->userdata = c.create(owner == Owner::null ? nullptr : o, c.create_data);
    instances_.push_back(o);
    return o;
}

void Engine::destroy_instance(Object* instance) {
    const auto it = std::find(instances_.begin(), instances_.end(), instance);
    if (it == instances_.end()) throw std::logic_error("not a live script instance");
    // Taken off the list before the callback runs, so a nested attempt to destroy it throws and
    // the loop in finish() always moves on.
    instances_.erase(it);
    const ClassRecord& c = class_named(instance->script);
    // Passes the object as owner even if it was created with a null one; destroy_raw can pass
    // null. The script and data are cleared afterwards because the callback and the class lookup
    // need them.
    c.destroy(instance, c.destroy_data, instance->userdata);
    instance->script.clear();
    instance->userdata = nullptr;
    instance->script_destroyed = true;
}

void Engine::destroy_raw(std::string_view class_name, Object* owner, void* instance_data) {
    const ClassRecord& c = class_named(class_name);
    // Leaves instances_ alone. Passing the data of a live instance would have finish() destroy it
    // a second time.
    c.destroy(owner, c.destroy_data, instance_data);
}

Value Engine::call(Object* instance, std::string_view method, const std::vector<Value>& args) {
    // destroy_instance empties the script name, so calling a destroyed instance ends here.
    if (instance->script.empty()) throw std::logic_error("the object has no script");
    return call_raw(instance->script, method, instance, instance->userdata, args);
}

namespace {

// The engine's side of a call: its argument variants, and the result it takes over.
struct Arguments {
    // The variants are allocated up front because pointers keeps their addresses; growing values
    // later would break them. A copy of this object would destroy the same variants twice.
    explicit Arguments(const std::vector<Value>& args) : values(args.size()) {
        for (std::size_t i = 0; i < args.size(); ++i) {
            args[i].to_engine(&values[i]);
            pointers.push_back(&values[i]);
        }
    }
    ~Arguments() {
        // The variants last only for the call, so a callback that wants to keep an argument must
        // make its own copy.
        for (EngineVariant& v : values) destroy_variant(&v);
    }
    std::vector<EngineVariant> values;
    std::vector<EngineVariant*> pointers;
};

Value take_result(EngineVariant result) {
    // The result belongs to the engine once returned. It is read first and then destroyed; without
    // the second step its contents would still count as live.
    Value out = Value::from_engine(&result);
    destroy_variant(&result);
    return out;
}

}  // namespace

Value Engine::call_raw(std::string_view class_name, std::string_view method, Object* owner,
                       void* instance_data, const std::vector<Value>& args) {
    const ClassRecord& c = class_named(class_name);
    const MethodRecord* m = c.method(method);
    if (m == nullptr) throw std::out_of_range(c.name + " has no method " + std::string(method));
    Arguments arguments(args);
    // The arguments outlive the reading of the result, as they are destroyed when the function
    // returns. With no arguments argc is 0 and argv may be null.
    return take_result(m->call(owner, m->method_data, instance_data, static_cast<int>(args.size()),
                               arguments.pointers.data()));
}

Value Engine::get_property(Object* instance, std::string_view path) {
    return get_property_raw(instance->script, path, instance, instance->userdata);
}

void Engine::set_property(Object* instance, std::string_view path, const Value& value) {
    set_property_raw(instance->script, path, instance, instance->userdata, value);
}

Value Engine::get_property_raw(std::string_view class_name, std::string_view path, Object* owner,
                               void* instance_data) {
    const ClassRecord& c = class_named(class_name);
    const PropertyRecord* p = c.property(path);
    if (p == nullptr) throw std::out_of_range(c.name + " has no property " + std::string(path));
    return take_result(p->get(owner, p->get_data, instance_data));
}

void Engine::set_property_raw(std::string_view class_name, std::string_view path, Object* owner,
                              void* instance_data, const Value& value) {
    const ClassRecord& c = class_named(class_name);
    const PropertyRecord* p = c.property(path);
    if (p == nullptr) throw std::out_of_range(c.name + " has no property " + std::string(path));
    // A setter takes one variant, not a list, but going through Arguments gives it the same
    // release on return.
    Arguments argument({value});
    p->set(owner, p->set_data, instance_data, argument.pointers[0]);
}

// --- Records ------------------------------------------------------------------------------

std::vector<Print> Engine::prints() const {
    // Returns a copy made under the lock, so a test can walk it while another thread is still
    // logging.
    std::lock_guard lock(mutex_);
    return prints_;
}

void Engine::clear_prints() {
    std::lock_guard lock(mutex_);
    prints_.clear();
}

void Engine::add_print(Print print) {
    std::lock_guard lock(mutex_);
    prints_.push_back(std::move(print));
}

void Engine::add_fault(std::string text) {
    // The mutex is not recursive, so no caller may hold it when reporting a fault.
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(text));
}

std::vector<std::string> Engine::faults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

void Engine::add_load_report(LoadReport report) {
    std::lock_guard lock(mutex_);
    load_reports_.push_back(std::move(report));
}

void Engine::note_version_key(std::string key) {
    std::lock_guard lock(mutex_);
    version_keys_.push_back(std::move(key));
}

std::vector<std::string> Engine::version_keys_read() const {
    std::lock_guard lock(mutex_);
    return version_keys_;
}

void Engine::note_method_bind_call(std::string name) {
    std::lock_guard lock(mutex_);
    method_bind_calls_.push_back(std::move(name));
}

std::vector<std::string> Engine::method_bind_calls() const {
    std::lock_guard lock(mutex_);
    return method_bind_calls_;
}

namespace {
int slot_named(std::string_view function) {
    const std::span<const char* const> names = slot_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == function) return static_cast<int>(i);
    }
    // Throwing keeps a misspelled name in a test from passing as a function called zero times.
    throw std::invalid_argument("no slot named " + std::string(function));
}
}  // namespace

void Engine::count_call(int slot) {
    // A negative slot is ignored, but there is no upper check, so the number must come from the
    // tables. The counters are atomic and need no lock.
    if (slot >= 0) ++call_counts_[static_cast<std::size_t>(slot)];
}

std::uint64_t Engine::calls_of(std::string_view function) const {
    return call_counts_[static_cast<std::size_t>(slot_named(function))].load();
}

std::uint64_t Engine::total_calls() const {
    std::uint64_t total = 0;
    // Counters are read one after another, so the sum is no single moment's state while other
    // threads are calling.
    for (std::size_t i = 0; i < slot_names().size(); ++i) total += call_counts_[i].load();
    return total;
}

void Engine::unexpected_call(int slot) {
    add_fault(std::string("unexpected call ") + slot_names()[static_cast<std::size_t>(slot)]);
}

void Engine::after_next_call(std::string_view function, std::function<void()> hook) {
    const int slot = slot_named(function);
    bool implemented = false;
    // A function that has a slot but only a stub is refused here, before any hook is stored.
    for (const Implementation& impl : implementations()) implemented |= impl.name == function;
    if (!implemented)
        throw std::invalid_argument("the engine does not implement " + std::string(function));
    std::lock_guard lock(mutex_);
    // Several hooks may wait on one slot. They do not take turns: two added for the same function
    // both run after its next call, in the order they were added.
    hooks_.emplace(slot, std::move(hook));
}

void Engine::clear_hooks() {
    std::lock_guard lock(mutex_);
    hooks_.clear();
}

void Engine::run_hooks(int slot) {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        const auto [first, last] = hooks_.equal_range(slot);
        // Hooks are moved out and erased before any runs. A hook that re-enters the same function
        // is not run again, and one that adds a new hook sets it for a later call.
        for (auto it = first; it != last; ++it) due.push_back(std::move(it->second));
        hooks_.erase(first, last);
    }
    // Runs without the mutex, since a hook may call back into the library and so into functions
    // that lock it.
    for (auto& hook : due) hook();
}

std::vector<std::string> Engine::finish() {
    // Instances go first because their destroy callbacks are the library's own and must run before
    // it is terminated. If the test has already terminated it, live instances are left as they
    // are.
    if (!terminated_) {
        while (!instances_.empty()) destroy_instance(instances_.front());
        terminate();
    }
    for (const auto& o : objects_) {
        // Only the engine's own reference should remain: a count of 3 is reported as 2 references,
        // a count of 0 as -1. The loop holds no lock because add_fault takes it, so no other
        // thread may be making objects now. Calling finish() again would add the same faults
        // again.
        if (o->references() != 1) {
            add_fault("the engine object " + Value::object(o.get()).text() + " holds " +
                      std::to_string(o->references() - 1) + " references of the library");
        }
    }
    return faults();
}

// Found by gtest through the argument's namespace. A result reads: ERROR "boom" at ("a.cpp", "f",
// 12), with the file before the function.
void PrintTo(const Print& print, std::ostream* os) {
    *os << (print.kind == Print::error ? "ERROR " : "WARNING ") << '"' << print.description
        << "\" at (\"" << print.file << "\", \"" << print.function << "\", " << print.line << ")";
}

void PrintTo(const LiveCounts& counts, std::ostream* os) {
    *os << "{strings " << counts.strings << ", char strings " << counts.char_strings
        << ", dictionaries " << counts.dictionaries << ", arrays " << counts.arrays << "}";
}

// --- Standard error ---------------------------------------------------------------------------

StderrCapture::StderrCapture() {
    // Sends text buffered earlier to the real standard error, so it does not end up in the
    // capture.
    std::fflush(stderr);
    file_ = std::tmpfile();
    // Without a temporary file nothing is redirected, and finish() returns an empty text.
    if (file_ == nullptr) return;
    saved_fd_ = dup(STDERR_FILENO);
    // Redirecting the descriptor also catches output that bypasses the C stream. Nested captures
    // must end innermost first, since each one restores the descriptor it found.
    dup2(fileno(file_), STDERR_FILENO);
}

// Restores standard error even when a test leaves early; after an explicit finish() it does
// nothing.
StderrCapture::~StderrCapture() { finish(); }

std::string StderrCapture::finish() {
    if (file_ == nullptr) return text_;
    // Must come before the descriptor is restored, or text still in the buffer would go to the
    // real standard error and be missing from the result.
    std::fflush(stderr);
    dup2(saved_fd_, STDERR_FILENO);
    close(saved_fd_);
    // The writes left the shared file position at the end, so reading without this would give
    // nothing.
    std::rewind(file_);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text_.append(buffer, n);
    std::fclose(file_);
    // Marks the capture as ended, so later calls return the kept text and do not touch the closed
    // descriptor.
    file_ = nullptr;
    return text_;
}

}  // namespace qx::sim
