// Values of the host engine: the C++ Value, the shared engine memory behind
// strings, dictionaries and arrays, their accounting, and the engine's texts.
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>

#include "tests/host/sim/internal.hpp"

namespace qx::sim {

namespace {

// These counters change only in the node constructors and destructors, so a container shared by
// ten variants and Values still counts once, and it counts until its last holder lets go.
std::atomic<long> live_strings{0};
std::atomic<long> live_char_strings{0};
std::atomic<long> live_dictionaries{0};
std::atomic<long> live_arrays{0};

// Reached from the default branch of Value::text(), so the types that text() formats itself need
// no case here and would get the empty string.
const char* placeholder_text(Type type) {
    switch (type) {
        case Type::rect2:
            return "(0, 0), (0, 0)";
        case Type::vector3:
            return "(0, 0, 0)";
        case Type::transform2d:
            return "((1, 0), (0, 1), (0, 0))";
        case Type::plane:
            return "(0, 0, 0), 0";
        case Type::quat:
            return "(0, 0, 0, 1)";
        case Type::aabb:
            return "(0, 0, 0) - (0, 0, 0)";
        case Type::basis:
            return "((1, 0, 0), (0, 1, 0), (0, 0, 1))";
        case Type::transform:
            return "((1, 0, 0), (0, 1, 0), (0, 0, 1)) - (0, 0, 0)";
        case Type::color:
            return "0,0,0,1";
        case Type::node_path:
            return "";
        case Type::rid:
            return "[RID]";
        case Type::pool_byte_array:
            return "[PoolByteArray]";
        case Type::pool_int_array:
            return "[PoolIntArray]";
        case Type::pool_real_array:
            return "[PoolRealArray]";
        case Type::pool_string_array:
            return "[PoolStringArray]";
        case Type::pool_vector2_array:
            return "[PoolVector2Array]";
        case Type::pool_vector3_array:
            return "[PoolVector3Array]";
        case Type::pool_color_array:
            return "[PoolColorArray]";
        default:
            return "";
    }
}

bool is_number(Type t) { return t == Type::integer || t == Type::real; }
// Call it only after is_number(), since any other type would yield its unused r_. Integers beyond
// 2^53 lose precision: 9007199254740993 becomes 9007199254740992.
double number_of(const Value& v) {
    return v.type() == Type::integer ? static_cast<double>(v.as_int()) : v.as_real();
}

}  // namespace

LiveCounts live_values() {
    // The four loads are separate, so the result is a consistent picture only while no other
    // thread creates or destroys engine values.
    return {live_strings.load(), live_char_strings.load(), live_dictionaries.load(),
            live_arrays.load()};
}

// --- Nodes -----------------------------------------------------------------

StringNode::StringNode(std::wstring t) : text(std::move(t)) { ++live_strings; }
StringNode::~StringNode() { --live_strings; }
CharNode::CharNode(std::string b) : bytes(std::move(b)) { ++live_char_strings; }
CharNode::~CharNode() { --live_char_strings; }
DictNode::DictNode() { ++live_dictionaries; }
DictNode::~DictNode() { --live_dictionaries; }
ArrayNode::ArrayNode() { ++live_arrays; }
ArrayNode::~ArrayNode() { --live_arrays; }

// A linear search with Value's strict equality, so integer 1 and real 1.0 are different keys. The
// pointer points into entries and must not be kept across a set() that may append.
const Value* DictNode::find(const Value& key) const {
    for (const auto& [k, v] : entries) {
        if (k == key) return &v;
    }
    return nullptr;
}

void DictNode::set(const Value& key, const Value& value) {
    for (auto& [k, v] : entries) {
        if (k == key) {
            // Overwriting in place keeps the key's first position, which entries(), keys() and
            // text() rely on for insertion order.
            v = value;
            return;
        }
    }
    entries.emplace_back(key, value);
}

namespace {
template <typename Node>
void release_node(Node* node, const char* what) {
    // Null is normal here: a Value that is no container holds null in both d_ and a_ and releases
    // them all the same.
    if (node == nullptr) return;
    // The count is taken from the atomic decrement itself. Reading refs again afterwards could let
    // two threads both see 0 and delete the node twice.
    const int left = --node->refs;
    if (left == 0) delete node;
    if (left < 0) record_fault(std::string("reference count of a ") + what + " went below zero");
}
}  // namespace

void retain(DictNode* node) {
    if (node != nullptr) ++node->refs;
}
void release(DictNode* node) { release_node(node, "dictionary"); }
void retain(ArrayNode* node) {
    if (node != nullptr) ++node->refs;
}
void release(ArrayNode* node) { release_node(node, "array"); }
void retain(StringNode* node) {
    if (node != nullptr) ++node->refs;
}
void release(StringNode* node) { release_node(node, "string"); }

// --- Value -----------------------------------------------------------------

Value::Value(const Value& other) { copy_from(other); }
Value::Value(Value&& other) noexcept
    : type_(other.type_),
      b_(other.b_),
      i_(other.i_),
      r_(other.r_),
      v_(other.v_),
      s_(std::move(other.s_)),
      o_(other.o_),
      d_(std::exchange(other.d_, nullptr)),
      a_(std::exchange(other.a_, nullptr)) {
    // The container pointers were exchanged for null, so the reference moves over with no change
    // of count. Marking the source nil keeps its type in step with its lost payload.
    other.type_ = Type::nil;
}
Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The copy is made before the old content is released, because other may live inside this
        // value's own container, as in v = v.items()[0]. Releasing first could destroy the item
        // before it is read.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}
Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        // The old containers must go before d_ and a_ are overwritten below; otherwise their
        // counts would never fall and live_values() would keep reporting them.
        release();
        type_ = other.type_;
        b_ = other.b_;
        i_ = other.i_;
        r_ = other.r_;
        v_ = other.v_;
        s_ = std::move(other.s_);
        o_ = other.o_;
        d_ = std::exchange(other.d_, nullptr);
        a_ = std::exchange(other.a_, nullptr);
        other.type_ = Type::nil;
    }
    return *this;
}
Value::~Value() { release(); }

void Value::release() noexcept {
    // The sim:: qualifier is needed, since the member function's name hides the free release()
    // overloads. Nulling the pointers afterwards makes a second call harmless.
    sim::release(d_);
    sim::release(a_);
    d_ = nullptr;
    a_ = nullptr;
}

// Overwrites d_ and a_ without releasing them, so it suits only a freshly constructed Value, as in
// the copy constructor. Containers are shared, not cloned: a change through one copy shows in the
// other. The object pointer is copied without touching the object's reference count.
void Value::copy_from(const Value& other) {
    type_ = other.type_;
    b_ = other.b_;
    i_ = other.i_;
    r_ = other.r_;
    v_ = other.v_;
    s_ = other.s_;
    o_ = other.o_;
    d_ = other.d_;
    a_ = other.a_;
    retain(d_);
    retain(a_);
}

Value Value::boolean(bool b) {
    Value v;
    v.type_ = Type::boolean;
    v.b_ = b;
    return v;
}
Value Value::integer(std::int64_t i) {
    Value v;
    v.type_ = Type::integer;
    v.i_ = i;
    return v;
}
Value Value::real(double r) {
    Value v;
    v.type_ = Type::real;
    v.r_ = r;
    return v;
}
Value Value::string(std::string_view utf8) {
    Value v;
    v.type_ = Type::string;
    v.s_ = std::string(utf8);
    return v;
}
Value Value::vector2(float x, float y) {
    Value v;
    v.type_ = Type::vector2;
    v.v_ = {x, y};
    return v;
}
Value Value::object(Object* o) {
    Value v;
    v.type_ = Type::object;
    v.o_ = o;
    return v;
}
Value Value::dictionary(std::vector<std::pair<Value, Value>> entries) {
    Value v;
    v.type_ = Type::dictionary;
    // A new node starts with one reference, which this Value takes over, so no retain() follows.
    v.d_ = new DictNode;
    // Going through set() folds duplicate keys: {a:1, b:2, a:3} becomes {a:3, b:2}.
    for (auto& [key, value] : entries) v.d_->set(key, value);
    return v;
}
Value Value::array(std::vector<Value> items) {
    Value v;
    v.type_ = Type::array;
    v.a_ = new ArrayNode;
    v.a_->items = std::move(items);
    return v;
}
// Given Type::dictionary or Type::array, this leaves the node pointer null; entries(), items() and
// size() then behave as for an empty container.
Value Value::placeholder(Type type) {
    Value v;
    v.type_ = type;
    return v;
}

const std::vector<std::pair<Value, Value>>& Value::entries() const {
    // A static empty vector lets non-dictionaries return a reference too. For a dictionary the
    // reference is good only while the node lives, and adding entries may invalidate its elements.
    static const std::vector<std::pair<Value, Value>> none;
    return d_ != nullptr ? d_->entries : none;
}

std::vector<std::string> Value::keys() const {
    std::vector<std::string> out;
    // Keys are turned into text, so integer 1 and string "1" both appear as "1".
    for (const auto& entry : entries()) out.push_back(entry.first.text());
    return out;
}

Value Value::operator[](std::string_view key) const {
    for (const auto& [k, v] : entries()) {
        // Only string keys can match; an integer key 1 is not found under "1". An absent key and a
        // key that holds nil give the same result.
        if (k.type() == Type::string && k.as_string() == key) return v;
    }
    return {};
}

// Strings report 0 here, not their length.
std::size_t Value::size() const {
    if (d_ != nullptr) return d_->entries.size();
    if (a_ != nullptr) return a_->items.size();
    return 0;
}

const std::vector<Value>& Value::items() const {
    static const std::vector<Value> none;
    return a_ != nullptr ? a_->items : none;
}

// Containers recurse through text() and strings are not quoted, so a dictionary with a = 1 and b =
// [true, nil] reads {a:1, b:[True, Null]}. A container must not hold itself, or the recursion
// would not end.
std::string Value::text() const {
    switch (type_) {
        case Type::nil:
            return "Null";
        case Type::boolean:
            return b_ ? "True" : "False";
        case Type::integer:
            return std::to_string(i_);
        case Type::real:
            return real_text(r_);
        case Type::string:
            return s_;
        case Type::vector2:
            // Appended rather than "literal" + temporary: GCC 12 at -O3 warns
            // falsely (-Wrestrict, its bug 105329) inside the insert that makes.
            return std::string("(")
                .append(real_text(v_.x))
                .append(", ")
                .append(real_text(v_.y))
                .append(")");
        case Type::object:
            if (o_ == nullptr) return "[Object:null]";
            return "[" + o_->class_name() + ":" + std::to_string(o_->id()) + "]";
        case Type::dictionary: {
            std::string out = "{";
            bool first = true;
            for (const auto& [k, v] : entries()) {
                if (!first) out += ", ";
                first = false;
                out += k.text() + ":" + v.text();
            }
            return out + "}";
        }
        case Type::array: {
            std::string out = "[";
            bool first = true;
            for (const Value& v : items()) {
                if (!first) out += ", ";
                first = false;
                out += v.text();
            }
            return out + "]";
        }
        default:
            return placeholder_text(type_);
    }
}

// Strict about types: integer 1 differs from real 1.0. values_equal() is the lenient form for
// numbers.
bool Value::operator==(const Value& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::nil:
            return true;
        case Type::boolean:
            return b_ == other.b_;
        case Type::integer:
            return i_ == other.i_;
        case Type::real:
            return r_ == other.r_;
        case Type::string:
            return s_ == other.s_;
        case Type::vector2:
            return v_ == other.v_;
        case Type::object:
            // Objects compare by identity, not by class or id.
            return o_ == other.o_;
        case Type::dictionary:
            // The entry vectors are compared in order, so {a:1, b:2} and {b:2, a:1} are unequal.
            return entries() == other.entries();
        case Type::array:
            return items() == other.items();
        default:
            return true;
    }
}

// Treats out as raw memory: whatever variant it held is overwritten, not destroyed. The new
// variant owns one reference to its payload, which destroying it must give back.
void Value::to_engine(EngineVariant* out) const {
    // The braces set state to 0, which differs from dead_state, so the variant counts as alive.
    // Nil and the placeholder types need nothing beyond their type.
    VariantRep rep{};
    rep.type = static_cast<std::int32_t>(type_);
    switch (type_) {
        case Type::boolean:
            rep.b = b_;
            break;
        case Type::integer:
            rep.i = i_;
            break;
        case Type::real:
            rep.r = r_;
            break;
        case Type::string:
            // Unlike containers, each call makes a new string node with one reference, owned by
            // the variant alone.
            rep.s = new StringNode(widen(s_));
            break;
        case Type::vector2:
            rep.v[0] = v_.x;
            rep.v[1] = v_.y;
            break;
        case Type::object:
            rep.o = o_;
            // Only classes that derive from "Reference" are counted; a "Node" keeps its count
            // however many variants point to it.
            if (o_ != nullptr && o_->is_reference()) ++o_->refs_;
            break;
        case Type::dictionary:
            // The variant and this Value share the node, so entries written through the variant
            // are visible in the test's Value.
            retain(d_);
            rep.d = d_;
            break;
        case Type::array:
            retain(a_);
            rep.a = a_;
            break;
        default:
            break;
    }
    store(out, rep);
}

// Reads without consuming: the variant stays alive and its owner must still destroy it. Text is
// copied, while containers gain a reference for the returned Value.
Value Value::from_engine(const EngineVariant* in) {
    const VariantRep rep = variant_rep(in, "reading a variant");
    const auto type = static_cast<Type>(rep.type);
    switch (type) {
        case Type::nil:
            return {};
        case Type::boolean:
            return boolean(rep.b);
        case Type::integer:
            return integer(rep.i);
        case Type::real:
            return real(rep.r);
        case Type::string:
            return string(narrow(rep.s != nullptr ? rep.s->text : L""));
        case Type::vector2:
            return vector2(rep.v[0], rep.v[1]);
        case Type::object:
            // The Value takes no reference to the object, so reading a variant leaves the object's
            // count alone.
            return object(rep.o);
        case Type::dictionary: {
            Value v;
            // The fields are set directly because dictionary() would allocate a new node instead
            // of sharing the variant's.
            v.type_ = Type::dictionary;
            v.d_ = rep.d;
            retain(v.d_);
            return v;
        }
        case Type::array: {
            Value v;
            v.type_ = Type::array;
            v.a_ = rep.a;
            retain(v.a_);
            return v;
        }
        default:
            return placeholder(type);
    }
}

void PrintTo(const Value& value, std::ostream* os) {
    *os << "<type " << static_cast<int>(value.type()) << "> " << value.text();
}

// --- Engine comparisons ------------------------------------------------------

bool values_equal(const Value& a, const Value& b) {
    // The leniency covers the top level only: 1 equals 1.0, but [1] and [1.0] go to the strict
    // comparison and differ.
    if (is_number(a.type()) && is_number(b.type())) return number_of(a) == number_of(b);
    return a == b;
}

bool value_less(const Value& a, const Value& b) {
    if (is_number(a.type()) && is_number(b.type())) return number_of(a) < number_of(b);
    // Different types order by their enum number, so nil comes before booleans, booleans before
    // numbers, and numbers before strings.
    if (a.type() != b.type()) return a.type() < b.type();
    if (a.type() == Type::string) return a.as_string() < b.as_string();
    if (a.type() == Type::boolean) return !a.as_bool() && b.as_bool();
    // For the remaining types neither value is less, so a sort treats two dictionaries, for
    // example, as equivalent.
    return false;
}

// --- Texts -------------------------------------------------------------------

std::string real_text(double r) {
    // Handled apart because printf may write a NaN with a sign.
    if (std::isnan(r)) return "nan";
    if (std::isinf(r)) return r > 0 ? "inf" : "-inf";
    char buffer[64];
    // Whole numbers print without a fraction: 3.0 gives "3". The bound keeps the digits well
    // within the buffer; 1e15 itself takes the other branch and gives "1e+15".
    if (r == std::trunc(r) && std::fabs(r) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", r);
    } else {
        // Fourteen significant digits hide double rounding, so 0.1 + 0.2 gives "0.3". A float
        // widened to double still shows its error: 0.1f gives "0.10000000149012".
        std::snprintf(buffer, sizeof buffer, "%.14g", r);
    }
    return buffer;
}

std::wstring widen(std::string_view utf8) {
    std::wstring out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Plain char may be signed, and then bytes from 0x80 up would be negative and fail the
        // range checks below.
        const auto c = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = c;
        if (c >= 0xF0 && c < 0xF8) {
            extra = 3;
            cp = c & 0x07;
        } else if (c >= 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0x80) {
            // A continuation byte with no lead byte before it; -1 sends it to the replacement
            // below.
            extra = -1;
        }
        // i + extra is the index of the sequence's last byte, so this catches text that ends too
        // early. The bytes E2 82 alone give two replacement characters, one for the cut lead and
        // one for the stray byte.
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= utf8.size())) {
            out.push_back(static_cast<wchar_t>(0xFFFD));
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            // Each continuation byte adds six bits. For C3 A9, cp starts as 0x03 and becomes (0x03
            // << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(static_cast<wchar_t>(0xFFFD));
            // Skips only the lead byte, so a good character after it survives: C3 41 gives the
            // replacement character and then "A".
            ++i;
            continue;
        }
        out.push_back(static_cast<wchar_t>(cp));
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The reverse of widen() for well-formed text; bytes that widen() replaced come back as the
// encoding of U+FFFD, not as they were.
std::string narrow(std::wstring_view wide) {
    std::string out;
    for (const wchar_t w : wide) {
        const auto cp = static_cast<char32_t>(w);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // Example: 0x20AC gives E2 from its top four bits, 82 from the middle six and AC from
            // the low six.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

bool class_derives(std::string_view cls, std::string_view base) {
    // A class missing here derives from nothing but itself, not even "Object", so to_engine()
    // would not count references to it. The links must not form a cycle, or the walk below would
    // not end.
    static const std::map<std::string_view, std::string_view> parent = {
        {"Reference", "Object"},         {"Node", "Object"},     {"_Engine", "Object"},
        {"Resource", "Reference"},       {"Script", "Resource"}, {"NativeScript", "Script"},
        {"GDNativeLibrary", "Resource"},
    };
    // Walks up from the class itself: "Script" reaches "Reference" by way of "Resource". An empty
    // view marks the end of the chain, so an empty class name matches nothing.
    for (std::string_view c = cls; !c.empty();) {
        if (c == base) return true;
        const auto it = parent.find(c);
        c = it == parent.end() ? std::string_view{} : it->second;
    }
    return false;
}

}  // namespace qx::sim
