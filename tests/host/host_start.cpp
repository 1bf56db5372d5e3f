// Loading the library: binding the API tables and what the engine is told when
// that fails, the engine-version check, and termination.
#include <set>

#include "tests/host/host_support.hpp"

namespace qx::host {
namespace {

// Adds two shared checks for tests of a failed start. A test first breaks the engine's tables and
// calls init(), then checks the report with expect_one_loading_error, then calls
// expect_inert_after_failure, which goes through the later entry points itself. It must therefore
// not have called them before.
class StartTest : public HostTest {
protected:
    // After a failed binding the library does nothing at all: no engine call,
    // no class, no print, from either later entry point.
    void expect_inert_after_failure() {
        // The count is taken here and not compared with zero, because the failed init() may
        // already have called the engine. Only calls made from this point on count against the
        // library.
        const std::uint64_t calls = engine().total_calls();
        engine().nativescript_init();
        engine().terminate();
        EXPECT_EQ(engine().total_calls(), calls);
        EXPECT_TRUE(engine().classes().empty());
        EXPECT_EQ(engine().prints(), std::vector<Print>{});
    }

    void expect_one_loading_error(const std::string& what) {
        // This assertion guards the index below. On a different count it leaves only this helper,
        // so the calling test still goes on to its next check.
        ASSERT_EQ(engine().load_reports().size(), 1u);
        const LoadReport& report = engine().load_reports()[0];
        EXPECT_EQ(report.kind, LoadReport::loading_error);
        EXPECT_EQ(report.library, engine().library_object());
        EXPECT_EQ(report.what, what);
    }
};

// One core table to be moved to major version 2. The minor version stays what it was, so the major
// number alone causes the failure.
struct MajorCase {
    Table table;
    std::uint32_t minor;
};

class CoreMajorVersion : public StartTest, public ::testing::WithParamInterface<MajorCase> {};

TEST_P(CoreMajorVersion, IsOneLoadingErrorAndNothingMore) {
    // The table has to be altered before init(), which is where the library looks at the versions.
    engine().set_table_version(GetParam().table, 2, GetParam().minor);
    engine().init();
    expect_one_loading_error("GDNative major version 1 expected");
    expect_inert_after_failure();
}

INSTANTIATE_TEST_SUITE_P(CoreTables, CoreMajorVersion,
                         ::testing::Values(MajorCase{Table::core_1_0, 0},
                                           MajorCase{Table::core_1_1, 1},
                                           MajorCase{Table::core_1_2, 2}),
                         [](const auto& info) {
                             // The minor version differs in each case, which keeps the test names
                             // unique: Core1_0, Core1_1 and Core1_2. A further case with a
                             // repeated minor would clash.
                             return "Core1_" + std::to_string(info.param.minor);
                         });

struct MissingCase {
    const char* type;  // the API type as the report names it
    // The tables listed here are removed together. Taking away only part of a type is a different
    // failure: without nativescript_1_1 alone, the type is still found and the result is a version
    // mismatch.
    std::vector<Table> tables;
};

class MissingTableType : public StartTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingTableType, IsALoadingErrorNamingTheType) {
    for (Table t : GetParam().tables) engine().remove_table(t);
    engine().init();
    expect_one_loading_error(std::string("Couldn't find API struct with type ") + GetParam().type);
    expect_inert_after_failure();
}

// The type string serves twice, as the end of the expected message and as the test's name, so it
// must stay a valid test name of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Extensions, MissingTableType,
                         ::testing::Values(MissingCase{"NATIVESCRIPT",
                                                       {Table::nativescript_1_0,
                                                        Table::nativescript_1_1}},
                                           MissingCase{"PLUGINSCRIPT", {Table::pluginscript_1_0}},
                                           MissingCase{"ARVR", {Table::arvr_1_1}},
                                           MissingCase{"VIDEODECODER", {Table::videodecoder_0_1}},
                                           MissingCase{"NET", {Table::net_3_1, Table::net_3_2}}),
                         [](const auto& info) { return std::string(info.param.type); });

struct MismatchCase {
    const char* label;
    Table table;       // the table whose version changes, or is removed
    const char* type;  // its API type as the report names it
    bool remove;
    // Left empty in the cases that remove the table, where the test doesn't read it.
    ApiVersion moved_to;  // its new version when not removed
    // The version the library asks for, which the report must carry whether the table was moved or
    // removed.
    ApiVersion want;
};

class VersionMismatch : public StartTest, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(VersionMismatch, IsReportedWithWantedAndFoundVersion) {
    const MismatchCase& c = GetParam();
    if (c.remove) {
        engine().remove_table(c.table);
    } else {
        // Only the version number changes and the table stays in place, so the library finds the
        // type and must reject it by its version.
        engine().set_table_version(c.table, c.moved_to.major, c.moved_to.minor);
    }
    engine().init();
    ASSERT_EQ(engine().load_reports().size(), 1u);
    const LoadReport& report = engine().load_reports()[0];
    EXPECT_EQ(report.kind, LoadReport::version_mismatch);
    EXPECT_EQ(report.library, engine().library_object());
    EXPECT_EQ(report.what, c.type);
    EXPECT_EQ(report.want, c.want);
    if (c.remove) {
        // With the table gone, the report shows another version of the same major. For
        // Nativescript1_1Removed the wanted version is 1.1, so the found one must be 1.x with x
        // other than 1. The exact minor is left open.
        EXPECT_NE(report.have, c.want);
        EXPECT_EQ(report.have.major, c.want.major);
    } else {
        // A moved table is reported with the version it was given, for example 0.2 found where 0.1
        // was wanted.
        EXPECT_EQ(report.have, c.moved_to);
    }
    expect_inert_after_failure();
}

// The moved cases each raise the minor by one, such as ARVR from 1.1 to 1.2. They pin down that a
// higher minor is refused too, not accepted as compatible.
INSTANTIATE_TEST_SUITE_P(
    Tables, VersionMismatch,
    ::testing::Values(
        MismatchCase{
            "VideodecoderMoved", Table::videodecoder_0_1, "VIDEODECODER", false, {0, 2}, {0, 1}},
        MismatchCase{
            "PluginscriptMoved", Table::pluginscript_1_0, "PLUGINSCRIPT", false, {1, 1}, {1, 0}},
        MismatchCase{"ArvrMoved", Table::arvr_1_1, "ARVR", false, {1, 2}, {1, 1}},
        MismatchCase{
            "Nativescript1_1Removed", Table::nativescript_1_1, "NATIVESCRIPT", true, {}, {1, 1}},
        MismatchCase{"Core1_1Removed", Table::core_1_1, "CORE", true, {}, {1, 1}}),
    [](const auto& info) { return std::string(info.param.label); });

struct SlotCase {
    // Used only for the expected text. The slot to clear is picked by the function name alone, so
    // a wrong table name here shows up as a message mismatch.
    const char* table;
    const char* function;
};

class EmptySlot : public StartTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(EmptySlot, IsALoadingErrorNamingTableAndFunction) {
    engine().clear_slot(GetParam().function);
    engine().init();
    // Table and function are joined by a dot, as in "API function missing:
    // godot_gdnative_core_api_struct.godot_print_error".
    expect_one_loading_error(std::string("API function missing: ") + GetParam().table + "." +
                             GetParam().function);
    expect_inert_after_failure();
}

INSTANTIATE_TEST_SUITE_P(
    Slots, EmptySlot,
    ::testing::Values(
        SlotCase{"godot_gdnative_core_api_struct", "godot_print_error"},
        SlotCase{"godot_gdnative_core_api_struct", "godot_color_new_rgba"},
        SlotCase{"godot_gdnative_core_api_struct", "godot_print"},
        SlotCase{"godot_gdnative_ext_arvr_api_struct", "godot_arvr_get_controller_rumble"},
        SlotCase{"godot_gdnative_core_1_1_api_struct", "godot_is_instance_valid"},
        SlotCase{"godot_gdnative_core_1_2_api_struct", "godot_dictionary_duplicate"},
        SlotCase{"godot_gdnative_ext_nativescript_api_struct", "godot_nativescript_register_class"},
        SlotCase{"godot_gdnative_ext_nativescript_1_1_api_struct",
                 "godot_nativescript_profiling_add_data"},
        SlotCase{"godot_gdnative_ext_net_3_2_api_struct", "godot_net_bind_webrtc_data_channel"}),
    [](const auto& info) { return std::string(info.param.function); });

// The first failing step decides: the core versions, then the tables, then
// their slots.
TEST_F(StartTest, FirstFailingStepDecides) {
    // Three faults are set up at once, one for each step. Exactly one report is expected, so the
    // binding must stop at the first fault and not collect the others.
    engine().set_table_version(Table::core_1_2, 2, 2);
    engine().remove_table(Table::videodecoder_0_1);
    engine().clear_slot("godot_print_error");
    engine().init();
    expect_one_loading_error("GDNative major version 1 expected");
}

TEST_F(StartTest, TablesAreFoundBeforeSlotsAreChecked) {
    // An empty slot would give a loading_error and the moved table gives a version_mismatch, so
    // the kind of the single report tells which step came first.
    engine().clear_slot("godot_print_error");
    engine().set_table_version(Table::videodecoder_0_1, 0, 2);
    engine().init();
    ASSERT_EQ(engine().load_reports().size(), 1u);
    EXPECT_EQ(engine().load_reports()[0].kind, LoadReport::version_mismatch);
}

// Without report callbacks a failed binding is silent, and nothing breaks.
class NoCallbacks : public StartTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoCallbacks, FailedBindingIsSilent) {
    // The callbacks are switched off before init(), so the binding fails with nobody to tell.
    engine().set_report_callbacks(false);
    // Each number stands for one kind of binding failure. A new case also needs an entry in
    // failure_name's array and in the Values list of the instantiation.
    switch (GetParam()) {
        case 0:
            engine().set_table_version(Table::core_1_0, 2, 0);
            break;
        case 1:
            engine().remove_table(Table::videodecoder_0_1);
            break;
        case 2:
            engine().set_table_version(Table::videodecoder_0_1, 0, 2);
            break;
        case 3:
            engine().clear_slot("godot_print_error");
            break;
    }
    engine().init();
    EXPECT_TRUE(engine().load_reports().empty());
    expect_inert_after_failure();
}

// The failures by the order of the switch above.
std::string failure_name(const ::testing::TestParamInfo<int>& info) {
    // Indexed directly by the parameter, so the order must match the switch and the array must be
    // at least as long as the highest parameter plus one.
    constexpr const char* names[] = {"CoreMajorVersion", "MissingTable", "TableVersion",
                                     "EmptySlot"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Failures, NoCallbacks, ::testing::Values(0, 1, 2, 3), failure_name);

TEST_F(StartTest, TableOfAnUnneededTypeIsIgnored) {
    // The engine's Android table is not needed; it does not stand in the way.
    engine().start();
    EXPECT_TRUE(engine().load_reports().empty());
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
    // Two registered classes show that the start-up went through binding and on to registration,
    // not just that it stayed quiet.
    EXPECT_EQ(engine().classes().size(), 2u);
}

// --- The engine-version check --------------------------------------------------

struct VersionCase {
    int major, minor, patch;
    // Whether this version must produce the warning. The expected key reads for the version text
    // follow from it as well.
    bool warns;
};

class EngineVersion : public StartTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(EngineVersion, WarnsOutsideThreeFiveOneUpToThreeSix) {
    const VersionCase& c = GetParam();
    // The suffix makes the text more than the three numbers. Finding it in the warning shows that
    // the library used the engine's own version string and did not build one from major, minor and
    // patch.
    const std::string version_text = std::to_string(c.major) + "." + std::to_string(c.minor) + "." +
                                     std::to_string(c.patch) + ".stable.custom_build";
    engine().set_version(c.major, c.minor, c.patch, version_text);
    engine().start();

    std::vector<Print> warnings;
    for (const Print& p : engine().prints()) {
        // Any print that is not a warning fails here, yet it is still collected, so it also upsets
        // the count below.
        EXPECT_EQ(p.kind, Print::warning) << p.description;
        warnings.push_back(p);
    }
    ASSERT_EQ(warnings.size(), c.warns ? 1u : 0u);
    if (c.warns) {
        const Print& w = warnings[0];
        EXPECT_TRUE(at_site(w, startup_site));
        const std::size_t detected = w.description.find("detected version");
        const std::size_t at = w.description.find(version_text);
        ASSERT_NE(detected, std::string::npos) << w.description;
        ASSERT_NE(at, std::string::npos) << w.description;
        // The version text must come after the words "detected version" and be followed directly
        // by a full stop, which ties it to that sentence of the warning.
        EXPECT_LT(detected, at);
        EXPECT_EQ(w.description.substr(at + version_text.size(), 1), ".");
        // Trailing newlines are dropped from a copy first, so that two remaining newlines mean
        // exactly three lines, however the text ends.
        std::string lines = w.description;
        while (lines.ends_with('\n')) lines.pop_back();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << "not three lines";
    }

    // Registration goes on either way.
    ASSERT_EQ(engine().classes().size(), 2u);
    EXPECT_EQ(engine().classes()[0].name, "QxObject");
    EXPECT_EQ(engine().classes()[1].name, "FixedMath");

    // Keys are read in order of need: no minor unless the major is 3, no patch
    // unless the minor is 5 as well, the text only for the warning.
    const std::vector<std::string> read = engine().version_keys_read();
    // A set is enough because only whether a key was read matters, not how often or in which
    // order.
    const std::set<std::string> keys(read.begin(), read.end());
    // For 4.0.0 only "major" and "string" are read; for 3.4.5 "minor" is added; for 3.5.0 "patch"
    // as well. For 3.5.1 the three numbers are read but not the text, since nothing is printed.
    const bool reads_minor = c.major == 3;
    const bool reads_patch = reads_minor && c.minor == 5;
    EXPECT_TRUE(keys.contains("major"));
    EXPECT_EQ(keys.contains("minor"), reads_minor);
    EXPECT_EQ(keys.contains("patch"), reads_patch);
    EXPECT_EQ(keys.contains("string"), c.warns);
    // Compared through the engine's operators: equality for major and minor,
    // less-than for the patch level.
    EXPECT_EQ(engine().calls_of("godot_variant_operator_equal"), reads_minor ? 2u : 1u);
    EXPECT_EQ(engine().calls_of("godot_variant_operator_less"), reads_patch ? 1u : 0u);
}

// The values sit around the limits: 3.5.0 is just below and 3.5.1 the first accepted. 2.5.1 has
// the right minor and patch under a wrong major, and 3.4.5 shows that a high patch does not make
// up for a low minor.
INSTANTIATE_TEST_SUITE_P(Matrix, EngineVersion,
                         ::testing::Values(VersionCase{3, 5, 1, false}, VersionCase{3, 5, 2, false},
                                           VersionCase{3, 5, 9, false}, VersionCase{3, 5, 0, true},
                                           VersionCase{3, 4, 5, true}, VersionCase{3, 6, 0, true},
                                           VersionCase{4, 0, 0, true}, VersionCase{2, 5, 1, true},
                                           VersionCase{3, 2, 3, true}),
                         [](const auto& info) {
                             const VersionCase& c = info.param;
                             // Appended: "literal" + temporary trips GCC 12's false
                             // -Wrestrict at -O3 (its bug 105329).
                             return std::string("V")
                                 .append(std::to_string(c.major))
                                 .append("_")
                                 .append(std::to_string(c.minor))
                                 .append("_")
                                 .append(std::to_string(c.patch));
                         });

// An engine without the singleton or a version key cannot be checked: the
// library must survive it, report it and register nothing. The failure's own
// text goes to standard error.
struct BrokenCase {
    const char* label;
    VersionEntries entries;  // empty: no "Engine" singleton at all
    // The whole message of the failure, without the quotes that surround it on standard error.
    const char* failure;
};

class BrokenVersionInfo : public StartTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenVersionInfo, IsReportedWithoutRegistering) {
    // An empty list stands for a missing singleton, so a case with a singleton that has no keys
    // cannot be expressed here.
    if (GetParam().entries.empty()) {
        engine().remove_engine_singleton();
    } else {
        engine().set_version_entries(GetParam().entries);
    }
    // The capture has to begin before start(), because the failure text is written while start()
    // runs.
    StderrCapture stderr_capture;
    engine().start();
    const std::string text = stderr_capture.finish();
    EXPECT_TRUE(engine().classes().empty());
    EXPECT_EQ(engine().prints(),
              std::vector<Print>{error_at(startup_site,
                                          "the engine's version information could not be read; "
                                          "no class is registered")});
    // The closing quote is part of the search, so the full message must match. Without it,
    // "version str" would also be found in "version str type" and the last two cases could not be
    // told apart.
    EXPECT_NE(text.find(std::string("panicked at '") + GetParam().failure + "'"), std::string::npos)
        << text;
}

// Each case leaves out a key that the check really reaches. NoPatch needs 3 and 5 for the patch to
// be read, and the two text cases use major 4 so that the warning asks for the version text.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenVersionInfo,
    ::testing::Values(
        BrokenCase{"NoSingleton", {}, "singleton should not be null"},
        BrokenCase{"NoMajor", {{"minor", integer(5)}, {"patch", integer(1)}}, "major version"},
        BrokenCase{"NoMinor", {{"major", integer(3)}, {"patch", integer(1)}}, "minor version"},
        BrokenCase{"NoPatch", {{"major", integer(3)}, {"minor", integer(5)}}, "patch version"},
        BrokenCase{"NoText",
                   {{"major", integer(4)}, {"minor", integer(0)}, {"patch", integer(0)}},
                   "version str"},
        BrokenCase{"TextOfAnotherType",
                   {{"major", integer(4)}, {"string", integer(400)}},
                   "version str type"}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Termination ----------------------------------------------------------------------

TEST_F(StartTest, SecondTerminateDoesNothing) {
    engine().start();
    engine().terminate();
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
    // Taken after the first termination, whose own engine calls are allowed. Only the second one
    // must add nothing.
    const std::uint64_t calls = engine().total_calls();
    engine().terminate();
    EXPECT_EQ(engine().total_calls(), calls);
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
}

// An engine that initialises the library again without terminating it first
// gets a fresh start: nothing of the first binding is kept or leaked (the
// fixture counts the engine values still alive).
TEST_F(StartTest, SecondInitialisationStartsAfresh) {
    engine().init();
    engine().init();
    // Registration runs once, after both bindings, so the two classes show that the second binding
    // is usable.
    engine().nativescript_init();
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
    EXPECT_EQ(engine().classes().size(), 2u);
    engine().terminate();
}

TEST_F(StartTest, TerminateUnboundDoesNothing) {
    engine().terminate();
    engine().nativescript_init();
    // No init() has run in this test, so the count can be compared with zero itself and not with
    // an earlier snapshot.
    EXPECT_EQ(engine().total_calls(), 0u);
    EXPECT_TRUE(engine().classes().empty());
}

TEST_F(StartTest, NullTerminationOptionsFailInsideTheGuard) {
    engine().start();
    StderrCapture stderr_capture;
    // The start-up before this matters: an unbound library would return from termination without
    // doing anything, and the null options would not be noticed.
    engine().terminate_with_null_options();
    const std::string text = stderr_capture.finish();
    const std::vector<Print> prints = engine().prints();
    ASSERT_EQ(prints.size(), 1u);
    const Print& p = prints[0];
    EXPECT_EQ(p.kind, Print::error);
    EXPECT_TRUE(at_site(p, startup_site));
    // The engine log gets a print at the start-up site without the failure's own words. Those
    // words are looked for on standard error instead.
    EXPECT_EQ(p.description.find("options were NULL"), std::string::npos)
        << "the failure's own message reaches the engine log";
    EXPECT_NE(text.find("panicked at 'options were NULL'"), std::string::npos) << text;
    // The binding state is released all the same.
    const std::uint64_t calls = engine().total_calls();
    // A second termination with proper options makes no engine call, which shows that the failed
    // one still left the library unbound.
    engine().terminate();
    EXPECT_EQ(engine().total_calls(), calls);
}

}  // namespace
}  // namespace qx::host
