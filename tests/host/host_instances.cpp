// Script instances: creation and destruction, instances without state, the
// property "id", calls from the wrong thread and calls that re-enter an object.
#include "tests/host/host_support.hpp"

namespace qx::host {
namespace {

using InstanceTest = StartedTest;

// Follows the class name when a method call or an access to "id" meets null data. The destroy
// callback reports the same state with the other sentence, built by null_instance_data.
const std::string missing_data_words =
    ": the instance data is null, most likely because its constructor failed";
std::string null_instance_data(const std::string& class_name) {
    return "The instance data of " + class_name + " is null; did its constructor fail?";
}

bool mentions(const Print& p, std::string_view word) {
    return p.description.find(word) != std::string::npos;
}

// A method of each class that takes no argument and changes nothing.
struct ClassCase {
    const char* name;
    const char* method;
    // Empty for is_grounded. floor needs its one text, or a missing-argument print would spoil the
    // exact comparisons below.
    std::vector<Value> args;
};

// Runs the same checks for QxObject and FixedMath, so the refusals are shown to depend on the
// class in nothing but its name.
class StatelessInstance : public InstanceTest, public ::testing::WithParamInterface<ClassCase> {
protected:
    std::string name() const { return GetParam().name; }

    // Exactly one error print of the binding layer: this text at this site.
    void expect_one_print(const binding::Site& site, const std::string& description) {
        // The whole list is compared with a one-element vector, so a second print fails the test
        // just as an absent one does.
        EXPECT_EQ(engine().prints(), std::vector{error_at(site_of(site), description)});
    }

    // The instance has no data: calls and the destroy callback report it.
    void expect_refused_later(Object* instance) {
        // Drops what the failed construction printed. Callers therefore have to check the
        // construction print before they come here.
        engine().clear_prints();
        EXPECT_EQ(engine().call(instance, GetParam().method, GetParam().args), nil());
        expect_one_print(binding::default_site, name() + missing_data_words);

        // The refused call has just left its own print, which would otherwise be counted with the
        // one from the destroy callback. The instance is gone after the next step, so callers must
        // not use it again.
        engine().clear_prints();
        engine().destroy_instance(instance);
        expect_one_print(binding::binding_sites::null_instance_data, null_instance_data(name()));
    }
};

// A null owner must be refused before any data is attached, which shows as null userdata plus one
// print that names the reason.
TEST_P(StatelessInstance, NullOwnerGivesNoState) {
    Object* instance = engine().create_instance(GetParam().name, Owner::null);
    EXPECT_EQ(instance->userdata, nullptr);
    expect_one_print(binding::binding_sites::null_owner,
                     "Constructing " + name() + " failed: the owner pointer is null");
    expect_refused_later(instance);
}

TEST_P(StatelessInstance, OwnerThatIsNoReferenceGivesNoState) {
    Object* instance = engine().create_instance(GetParam().name, Owner::plain);
    EXPECT_EQ(instance->userdata, nullptr);
    expect_one_print(binding::binding_sites::incompatible_owner,
                     "Constructing " + name() +
                         " failed: the owner is of an incompatible type, expected Reference");
    // The owner was asked, through Object.is_class.
    const std::vector<std::string> binds = engine().method_bind_calls();
    // The list may hold other binds too, so the test searches it for this one and does not compare
    // it whole.
    EXPECT_NE(std::find(binds.begin(), binds.end(), "Object.is_class"), binds.end());
    expect_refused_later(instance);
}

// Hands the destroy callback null data directly, with a valid Reference as owner. This separates
// the null-data report from a failed construction, which the two tests above go through.
TEST_P(StatelessInstance, DestroyWithNullDataIsReported) {
    Object* owner = engine().make_object("Reference");
    engine().destroy_raw(GetParam().name, owner, nullptr);
    expect_one_print(binding::binding_sites::null_instance_data, null_instance_data(name()));
}

// The reverse of missing data: the userdata is real, but the base object passed to the call is
// null. The text has to blame the engine and not the constructor.
TEST_P(StatelessInstance, CallWithoutEngineObjectIsRefused) {
    Object* instance = engine().create_instance(GetParam().name);
    engine().clear_prints();
    EXPECT_EQ(engine().call_raw(GetParam().name, GetParam().method, nullptr, instance->userdata,
                                GetParam().args),
              nil());
    expect_one_print(binding::default_site,
                     name() +
                         ": the base object of the instance is null, which points to a "
                         "fault in the engine");
    // The instance itself is fine.
    engine().clear_prints();
    // Repeats the call with the same data and a proper base object. Silence here shows that the
    // refusal left no lasting mark on the instance.
    engine().call(instance, GetParam().method, GetParam().args);
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
}

INSTANTIATE_TEST_SUITE_P(Classes, StatelessInstance,
                         ::testing::Values(ClassCase{"QxObject", "is_grounded", {}},
                                           ClassCase{"FixedMath", "floor", {text("1.5")}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets the baseline for the other tests: since creation prints nothing, whatever they find in the
// list comes from their own steps.
TEST_F(InstanceTest, NewInstanceCreatesNoPrint) {
    engine().create_instance("QxObject");
    engine().create_instance("FixedMath");
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
}

// --- The property "id" ------------------------------------------------------------

TEST_F(InstanceTest, IdStartsAtOneAndTakesIntegers) {
    Object* o = engine().create_instance("QxObject");
    EXPECT_EQ(engine().get_property(o, "id"), integer(1));
    engine().set_property(o, "id", integer(-5));
    EXPECT_EQ(engine().get_property(o, "id"), integer(-5));
    // The property keeps the full integer. An i32 parameter would reduce 2^32 to 0, as the
    // argument tests show for set_position.
    engine().set_property(o, "id", integer(4294967296));  // 64 bits wide
    EXPECT_EQ(engine().get_property(o, "id"), integer(4294967296));
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
}

struct IdCase {
    Value value;
    const char* word;  // the library's word for its type
};

class IdOfAnotherType : public InstanceTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(IdOfAnotherType, IsRefusedAndKeepsTheId) {
    Object* o = engine().create_instance("QxObject");
    // 7 differs from the starting id of 1, so the last check can tell a kept id from one that was
    // reset.
    engine().set_property(o, "id", integer(7));
    engine().set_property(o, "id", GetParam().value);
    EXPECT_EQ(
        engine().prints(),
        std::vector{error_at(
            site_of(binding::binding_sites::wrong_property_type),
            std::string("Incorrect type passed to property: invalid variant type: expected ") +
                word_int + ", got " + GetParam().word)});
    EXPECT_EQ(engine().get_property(o, "id"), integer(7));
}

// Even values that look like integers are refused: 2.0 is whole and "3" is all digits, yet neither
// is converted. The type's word doubles as the test's name suffix, so two rows must not share a
// type.
INSTANTIATE_TEST_SUITE_P(Values, IdOfAnotherType,
                         ::testing::Values(IdCase{real(2.0), word_real},
                                           IdCase{text("3"), word_string}, IdCase{nil(), word_nil},
                                           IdCase{boolean(true), word_bool}),
                         [](const auto& info) { return std::string(info.param.word); });

TEST_F(InstanceTest, IdOfAnInstanceWithoutStateIsReported) {
    Object* o = engine().create_instance("QxObject", Owner::null);
    engine().clear_prints();
    EXPECT_EQ(engine().get_property(o, "id"), nil());
    engine().set_property(o, "id", integer(3));
    const Print missing = error_at(site_of(binding::binding_sites::missing_data),
                                   std::string("QxObject") + missing_data_words);
    // One print from the getter and one from the setter, alike in text and site.
    EXPECT_EQ(engine().prints(), (std::vector{missing, missing}));
}

// Here the instance data is present and the owner alone is null, so the expected site and text
// differ from those for missing data.
TEST_F(InstanceTest, IdWithoutOwnerIsReported) {
    Object* o = engine().create_instance("QxObject");
    engine().set_property(o, "id", integer(3));
    EXPECT_EQ(engine().get_property_raw("QxObject", "id", nullptr, o->userdata), nil());
    engine().set_property_raw("QxObject", "id", nullptr, o->userdata, integer(9));
    const Print missing = error_at(site_of(binding::binding_sites::missing_owner),
                                   "QxObject: the owner pointer is null");
    EXPECT_EQ(engine().prints(), (std::vector{missing, missing}));
    // Neither the failed read nor the refused write of 9 may disturb the stored 3.
    EXPECT_EQ(engine().get_property(o, "id"), integer(3));
}

// --- Calls from another thread -------------------------------------------------------

TEST_F(InstanceTest, WrongThreadIsRefusedAndChangesNothing) {
    Object* o = engine().create_instance("QxObject");
    // Starts as a text so that the nil expected below proves the call on the other thread really
    // ran and returned.
    Value result = text("not called");
    on_other_thread([&] { result = engine().call(o, "apply_force", {integer(3), integer(-2)}); });
    EXPECT_EQ(result, nil());
    EXPECT_TRUE(wrong_thread_refusal(engine().prints(), refusal_site("QxObject", "apply_force")));

    // No force was added: integrating the forces leaves the body at rest.
    const Value before = call(o, "get_data");
    call(o, "apply_forces");
    EXPECT_EQ(call(o, "get_data"), before);

    // From the creating thread the same call goes through.
    EXPECT_EQ(call(o, "apply_force", {integer(3), integer(-2)}), nil());
    // The refusal from the other thread was printed earlier, so this holds only if the call helper
    // drops old prints before it calls.
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
    call(o, "apply_forces");
    // The counterpart of the equality above: with the force accepted, the same integration does
    // change the data. Without this check, that equality would also hold if apply_forces did
    // nothing.
    EXPECT_NE(call(o, "get_data"), before);
}

// Arguments are read before the thread is checked. A bad or surplus argument is thus reported at
// the method's site, and no refusal follows it.
TEST_F(InstanceTest, WrongThreadWithArgumentFaultPrintsOnlyTheFault) {
    Object* o = engine().create_instance("QxObject");
    on_other_thread([&] { engine().call(o, "apply_force", {text("3"), integer(-2)}); });
    const Site site = method_site("QxObject", "apply_force");
    EXPECT_EQ(engine().prints(),
              std::vector{error_at(site, convert_text("x", 0, value_text(word_string, "3"), "i32",
                                                      word_int, word_string))});
    // The next comparison covers the whole list, so the first fault has to go.
    engine().clear_prints();
    on_other_thread([&] { engine().call(o, "apply_force", {integer(1), integer(2), integer(3)}); });
    EXPECT_EQ(engine().prints(),
              std::vector{error_at(site, excessive_text({value_text(word_int, "3")}))});
}

// The thread rule is not tied to changing state: floor and div are refused as well.
TEST_F(InstanceTest, WrongThreadForFixedMath) {
    Object* math = engine().create_instance("FixedMath");
    Value result;
    on_other_thread([&] { result = engine().call(math, "floor", {text("1.5")}); });
    EXPECT_EQ(result, nil());
    EXPECT_TRUE(wrong_thread_refusal(engine().prints(), refusal_site("FixedMath", "floor")));
    engine().clear_prints();
    on_other_thread([&] { result = engine().call(math, "div", {text("1"), text("2")}); });
    EXPECT_TRUE(wrong_thread_refusal(engine().prints(), refusal_site("FixedMath", "div")));
}

// Getter and setter run one after the other on the other thread, so their refusals are expected in
// that order, each at its own site.
TEST_F(InstanceTest, WrongThreadForTheProperty) {
    Object* o = engine().create_instance("QxObject");
    engine().set_property(o, "id", integer(5));
    Value got = text("not read");
    on_other_thread([&] {
        got = engine().get_property(o, "id");
        engine().set_property(o, "id", integer(6));
    });
    EXPECT_EQ(got, nil());
    const std::vector<Print> prints = engine().prints();
    // Must be fatal, because the loop below indexes prints by the length of wanted.
    ASSERT_EQ(prints.size(), 2u);
    const std::vector<std::pair<binding::Site, std::string>> wanted{
        {binding::binding_sites::getter_refused, "Cannot call the property getter: "},
        {binding::binding_sites::setter_refused, "Cannot call the property setter: "}};
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_EQ(prints[i].kind, Print::error);
        EXPECT_TRUE(at_site(prints[i], site_of(wanted[i].first)));
        // rfind with position 0 matches at the very start or not at all, so this is a prefix test.
        // Text after the thread words is left open and shown on failure.
        EXPECT_EQ(prints[i].description.rfind(wanted[i].second + wrong_thread_words, 0), 0u)
            << prints[i].description;
    }
    EXPECT_EQ(engine().get_property(o, "id"), integer(5));
}

// --- Calls that re-enter the object -------------------------------------------------------

// The refusals of conflicting calls: pairs of prints at the refusal site, all
// alike, without the wrong-thread text. Gives the first description.
std::string conflict_text(const std::vector<Print>& prints, const Site& site) {
    EXPECT_GE(prints.size(), 2u);
    EXPECT_EQ(prints.size() % 2, 0u);
    // The expectations above do not stop the function, and a fatal assertion cannot be used where
    // a value is returned. This guard keeps prints[0] and prints[i % 2] within bounds.
    if (prints.size() < 2) return {};
    for (std::size_t i = 0; i < prints.size(); ++i) {
        EXPECT_TRUE(at_site(prints[i], site));
        // Compares with the print at the same place in the first pair: of four prints, 2 must
        // equal 0 and 3 must equal 1. The two prints within a pair may differ.
        EXPECT_EQ(prints[i], prints[i % 2]);
    }
    // Conflicts and wrong-thread calls are refused at the same site, so the text is what tells
    // them apart.
    EXPECT_FALSE(mentions(prints[0], wrong_thread_words)) << prints[0].description;
    return prints[0].description;
}

// get_data returns a dictionary, so the engine's dictionary constructor is reached while its
// result is being built. is_grounded runs from there, and two shared accesses must not refuse each
// other.
TEST_F(InstanceTest, SharedCallsMayOverlap) {
    Object* o = engine().create_instance("QxObject");
    std::vector<Value> inner;
    Value outer;
    reenter(
        engine(), "godot_dictionary_new", [&] { outer = call(o, "get_data"); },
        [&] { inner.push_back(engine().call(o, "is_grounded")); });
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
    // Without at least one re-entry, the loop below would pass while checking nothing.
    ASSERT_FALSE(inner.empty());
    for (const Value& v : inner) EXPECT_EQ(v, boolean(true));
    EXPECT_EQ(outer.keys(), std::vector<std::string>{"object_data"});
}

TEST_F(InstanceTest, ConflictingAccessIsRefusedWithoutWaiting) {
    Object* o = engine().create_instance("QxObject");

    // An exclusive call while a shared one converts its result.
    std::vector<Value> inner;
    Value outer;
    reenter(
        engine(), "godot_dictionary_new", [&] { outer = call(o, "get_data"); },
        [&] {
            // Goes through engine().call and leaves the list alone, so the refusals of all
            // re-entries are still there for conflict_text.
            inner.push_back(engine().call(o, "set_position", {integer(3), integer(7)}));
        });
    EXPECT_EQ(outer.keys(), std::vector<std::string>{"object_data"});
    const std::string exclusive_refused =
        conflict_text(engine().prints(), refusal_site("QxObject", "set_position"));
    for (const Value& v : inner) EXPECT_EQ(v, nil());
    // A new object stands at 0, so a 3 here would mean the refused set_position had taken effect.
    EXPECT_EQ(call(o, "get_data")["object_data"]["position_x"], integer(0))
        << "the refused call changed the object";

    // A shared call while an exclusive one converts its result: at least one of
    // the re-entries falls inside the held access.
    std::vector<Print> refusals;
    // set_position returns nil, so building that nil is the moment to re-enter. The inner results
    // are not collected, because a re-entry outside the held access may succeed.
    reenter(
        engine(), "godot_variant_new_nil",
        [&] {
            call(o, "set_position", {integer(3), integer(7)});
        },
        [&] { engine().call(o, "is_grounded"); });
    // Copied before the later calls through the helper can replace the list.
    for (const Print& p : engine().prints()) refusals.push_back(p);
    const std::string shared_refused =
        conflict_text(refusals, refusal_site("QxObject", "is_grounded"));
    EXPECT_EQ(shared_refused, exclusive_refused) << "one sentence serves both";

    // Afterwards the object is free again, and the outer call did its work.
    EXPECT_EQ(call(o, "get_data")["object_data"]["position_x"], integer(3));
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
}

}  // namespace
}  // namespace qx::host
