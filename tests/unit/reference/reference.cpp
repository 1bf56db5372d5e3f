// The class reference (docs/reference.md) against the registered method
// tables: every method of QxObject and FixedMath is there, in registration
// order, under a heading that gives its name, its parameters' names and
// kinds in order, and its result, all as the engine sees them. A row that
// changes without the reference fails here, with every mismatch listed.
//
// The reference's member headings, the one format read here:
//
//     ### func apply_force(x: int, y: int) -> void
//     ### var id: int = 1
//
// under the class's own section heading ("## QxObject", "## FixedMath").
// Parameter kinds are written String (decimal text), int (32-bit integer),
// bool and Object (any engine value); results void, int, bool, String
// (decimal text) and Dictionary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "binding/method.hpp"
#include "src/char/qx_object_methods.hpp"
#include "src/utils/fixed_math_methods.hpp"

namespace qx::test {
namespace {

using binding::ParamKind;

constexpr const char* reference_path = QX_SOURCE_DIR "/docs/reference.md";

// How the reference writes each parameter kind; a kind missing here shows
// as "?" in the wanted heading.
struct KindWord {
    ParamKind kind;
    const char* word;
};
constexpr KindWord kind_words[] = {{ParamKind::text, "String"},
                                   {ParamKind::integer, "int"},
                                   {ParamKind::boolean, "bool"},
                                   {ParamKind::object, "Object"}};

const char* kind_word(ParamKind kind) {
    for (const KindWord& k : kind_words) {
        if (k.kind == kind) return k.word;
    }
    return "?";
}

template <typename>
struct unclassified : std::false_type {};

// The script's view of a body's result type. A result type not listed here
// stops the build until the reference says what scripts get from it.
template <typename R>
constexpr const char* result_word() {
    if constexpr (std::is_void_v<R>) {
        return "void";
    } else if constexpr (std::is_same_v<R, std::int32_t>) {
        return "int";
    } else if constexpr (std::is_same_v<R, bool>) {
        return "bool";
    } else if constexpr (std::is_same_v<R, FixedNum>) {
        return "String";
    } else if constexpr (std::is_same_v<R, Facing> || std::is_same_v<R, GetDataReply> ||
                         std::is_same_v<R, PointStrings> || std::is_same_v<R, PointInts>) {
        return "Dictionary";
    } else {
        static_assert(unclassified<R>::value,
                      "say which engine value scripts get from this result");
    }
}

// One method as the reference must show it.
struct Member {
    std::string name;
    std::string heading;  // without the leading "### "
};

template <typename Row>
Member member_of(const Row& row) {
    std::string heading = std::string("func ") + row.name + "(";
    const auto kinds = binding::param_kinds_of(row);
    for (std::size_t i = 0; i < row.params.size(); ++i) {
        if (i > 0) heading += ", ";
        heading += std::string(row.params[i]) + ": " + kind_word(kinds[i]);
    }
    heading += std::string(") -> ") + result_word<typename binding::RowTraits<Row>::Result>();
    return {row.name, heading};
}

template <const auto& Table>
std::vector<Member> members_of() {
    return std::apply([](const auto&... rows) { return std::vector<Member>{member_of(rows)...}; },
                      Table);
}

// A member heading of the reference, with the line it stands on.
struct DocMember {
    std::string name;
    std::string heading;
    int line;
};

// The reference's "### func" and "### var" headings, by the "## " section
// they stand in.
struct Reference {
    bool found = false;
    std::map<std::string, std::vector<DocMember>> methods;
    std::map<std::string, std::vector<DocMember>> properties;
};

std::string name_in(const std::string& heading, std::size_t from, char end) {
    const std::size_t stop = heading.find(end, from);
    return heading.substr(from, stop == std::string::npos ? std::string::npos : stop - from);
}

Reference read_reference() {
    Reference doc;
    std::ifstream in(reference_path);
    doc.found = static_cast<bool>(in);
    std::string section;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.starts_with("## ")) {
            section = text.substr(3);
        } else if (text.starts_with("### func ")) {
            const std::string heading = text.substr(4);
            doc.methods[section].push_back({name_in(heading, 5, '('), heading, line});
        } else if (text.starts_with("### var ")) {
            const std::string heading = text.substr(4);
            doc.properties[section].push_back({name_in(heading, 4, ':'), heading, line});
        }
    }
    return doc;
}

const Reference& reference() {
    static const Reference doc = read_reference();
    return doc;
}

const std::vector<DocMember>& methods_in(const std::string& section) {
    static const std::vector<DocMember> none;
    const auto it = reference().methods.find(section);
    return it == reference().methods.end() ? none : it->second;
}

template <typename Members>
bool has_name(const Members& members, const std::string& name) {
    return std::any_of(members.begin(), members.end(),
                       [&](const auto& m) { return m.name == name; });
}

std::string joined(const std::vector<std::string>& names) {
    std::ostringstream out;
    for (std::size_t i = 0; i < names.size(); ++i) out << (i > 0 ? ", " : "") << names[i];
    return out.str();
}

struct ClassTable {
    const char* name;
    std::vector<Member> members;
};

// A failing case names its class, not the bytes of its table.
void PrintTo(const ClassTable& table, std::ostream* out) { *out << table.name; }

class ClassReference : public ::testing::TestWithParam<ClassTable> {
protected:
    void SetUp() override { ASSERT_TRUE(reference().found) << "cannot read " << reference_path; }
};

TEST_P(ClassReference, ShowsEveryRegisteredMethodWithItsSignature) {
    const ClassTable& table = GetParam();
    for (const Member& want : table.members) {
        std::vector<const DocMember*> found;
        for (const DocMember& m : methods_in(table.name)) {
            if (m.name == want.name) found.push_back(&m);
        }
        if (found.empty()) {
            ADD_FAILURE() << table.name << "." << want.name << " is missing; its heading is\n"
                          << "### " << want.heading;
            continue;
        }
        for (const DocMember* m : found) {
            EXPECT_EQ(m->heading, want.heading)
                << table.name << "." << want.name << " at line " << m->line;
        }
        EXPECT_EQ(found.size(), 1u)
            << table.name << "." << want.name << " is shown " << found.size() << " times";
    }
}

TEST_P(ClassReference, ShowsNoMethodTheClassDoesNotRegister) {
    const ClassTable& table = GetParam();
    for (const DocMember& m : methods_in(table.name)) {
        EXPECT_TRUE(has_name(table.members, m.name))
            << table.name << " registers no method " << m.name << " (line " << m.line << ")";
    }
}

TEST_P(ClassReference, ShowsTheMethodsInRegistrationOrder) {
    const ClassTable& table = GetParam();
    // Only the methods both sides have: a missing or extra one is reported above.
    std::vector<std::string> registered;
    std::vector<std::string> shown;
    for (const Member& want : table.members) {
        if (has_name(methods_in(table.name), want.name)) registered.push_back(want.name);
    }
    for (const DocMember& m : methods_in(table.name)) {
        if (has_name(table.members, m.name)) shown.push_back(m.name);
    }
    EXPECT_EQ(joined(shown), joined(registered));
}

INSTANTIATE_TEST_SUITE_P(
    Classes, ClassReference,
    ::testing::Values(ClassTable{"QxObject", members_of<qx_object_methods>()},
                      ClassTable{"FixedMath", members_of<fixed_math_methods>()}),
    [](const ::testing::TestParamInfo<ClassTable>& info) { return std::string(info.param.name); });

// The one property is registered by code, not by a table: the reference
// shows it as QxObject registers it, a 64-bit integer "id" with default 1.
TEST(CharReference, ShowsThePropertyIdOfQxObjectOnly) {
    ASSERT_TRUE(reference().found) << "cannot read " << reference_path;
    const auto& properties = reference().properties;
    const auto qx_object = properties.find("QxObject");
    ASSERT_NE(qx_object, properties.end()) << "QxObject shows no property";
    ASSERT_EQ(qx_object->second.size(), 1u);
    EXPECT_EQ(qx_object->second[0].heading, "var id: int = 1");
    EXPECT_EQ(properties.count("FixedMath"), 0u) << "FixedMath has no property";
}

}  // namespace
}  // namespace qx::test
