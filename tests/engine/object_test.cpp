// Scene objects: transforms through parents, parenting, paths, component lookup and copying
// templates.
#include "engine_world.h"

#include "engine/log.h"

#include <gtest/gtest.h>

namespace {
using engine_test::EngineWorld;
using engine_test::Log;
using engine_test::Probe;

// Scene units here are small, so the tolerance is 0.0001 on each axis.
void ExpectNear(eng::Vec3 a, eng::Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(TransformTest, WorldPointsGoThroughEveryParentScaleRotationAndPosition) {
    EngineWorld w;
    eng::GameObject* rig = w.world.CreateObject("Rig");
    eng::GameObject* arm = w.world.CreateObject("Arm", rig);
    eng::GameObject* hand = w.world.CreateObject("Hand", arm);
    rig->transform().localPosition = {10, 0, 0};
    rig->transform().SetLocalEulerAngles({0, 90, 0}); // +x turns to -z
    rig->transform().localScale = {2, 1, 1};          // stretched along its own x
    arm->transform().localPosition = {1, 0, 0};
    arm->transform().SetLocalEulerAngles({0, 0, 90}); // +x turns to +y
    hand->transform().localPosition = {1, 0, 0};
    // Arm: rig-local (1,0,0) -> scaled (2,0,0) -> rotated (0,0,-2) -> (10,0,-2).
    ExpectNear(arm->transform().Position(), {10, 0, -2}, "arm");
    // Hand: arm-local (1,0,0) -> rotated (0,1,0) -> + (1,0,0) = rig-local (1,1,0) -> scaled (2,1,0)
    // -> rotated (0,1,-2) -> (10,1,-2). The rig's stretch acts after the arm's turn.
    ExpectNear(hand->transform().Position(), {10, 1, -2}, "hand");
    // Back: setting a world position and reading it again.
    hand->transform().SetPosition({3, 4, 5});
    // SetPosition must turn the world point back through the arm and the rig, the rig's stretch by
    // 2 included, to find the local position to store.
    ExpectNear(hand->transform().Position(), {3, 4, 5}, "round trip");
    ExpectNear(hand->transform().InverseTransformPoint(hand->transform().TransformPoint({1, 2, 3})), {1, 2, 3},
               "point round trip");
}

TEST(TransformTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        eng::Vec3 set, read;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{0, 350, 0}, {0, 350, 0}}, {{0, -10, 0}, {0, 350, 0}},
        {{20, 30, 40}, {20, 30, 40}}, {{-30, 200, 10}, {330, 200, 10}},
    };
    // The x angles stay between -30 and 20 degrees. Near 90 the same rotation has several sets of
    // angles, and reading back the ones that were set could not be expected.
    for (const Case& c : cases) {
        // A transform on its own, without an object or a parent, is enough for local angles.
        // Negative angles come back one turn higher: -30 as 330 and -10 as 350.
        eng::Transform t;
        t.SetLocalEulerAngles(c.set);
        const eng::Vec3 r = t.LocalEulerAngles();
        EXPECT_NEAR(r.x, c.read.x, 1e-3f) << c.set.x << "," << c.set.y << "," << c.set.z;
        EXPECT_NEAR(r.y, c.read.y, 1e-3f) << c.set.x << "," << c.set.y << "," << c.set.z;
        EXPECT_NEAR(r.z, c.read.z, 1e-3f) << c.set.x << "," << c.set.y << "," << c.set.z;
    }
}

TEST(ParentingTest, KeepingTheWorldPlaceOrTheLocalOne) {
    EngineWorld w;
    eng::GameObject* a = w.world.CreateObject("A");
    eng::GameObject* b = w.world.CreateObject("B");
    eng::GameObject* item = w.world.CreateObject("Item", a);
    a->transform().localPosition = {5, 0, 0};
    a->transform().localScale = {2, 2, 2};
    b->transform().SetLocalEulerAngles({0, 90, 0});
    item->transform().localPosition = {1, 0, 0};
    // The local x of 1 is doubled by the parent's scale and moved by 5: 5 + 2 * 1 = 7.
    const eng::Vec3 before = item->transform().Position(); // (7, 0, 0)
    // To stay at (7, 0, 0) under a parent turned by 90 degrees about y, the item's local position
    // has to become (0, 0, 7), and its local scale has to take over the 2 that came from the old
    // parent.
    item->SetParent(b, true);
    ExpectNear(item->transform().Position(), before, "kept world position");
    ExpectNear(item->transform().LossyScale(), {2, 2, 2}, "kept world scale");
    // Now the local values stay and the world place changes: local (0, 0, 7) under A gives (5, 0,
    // 14).
    item->SetParent(a, false);
    ExpectNear(item->transform().Position(), a->transform().TransformPoint(item->transform().localPosition),
               "kept local position");
    // A change of parent has to update both child lists: the item joins the end of the new one and
    // leaves the old one.
    EXPECT_EQ(a->Children().back(), item);
    EXPECT_TRUE(b->Children().empty());
}

TEST(ParentingTest, AnObjectCannotGoUnderItselfOrItsChild) {
    EngineWorld w;
    eng::GameObject* a = w.world.CreateObject("A");
    eng::GameObject* b = w.world.CreateObject("B", a);
    // Empties the log of earlier lines, so the count at the end belongs to the two refused moves
    // only.
    eng::TakeLogLines();
    b->SetParent(b);
    // A is the parent of B, so this would close a loop in which a walk up through the parents
    // never reaches a root. The call is refused with a log line and leaves both parents as they
    // were.
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
    EXPECT_EQ(eng::TakeLogLines().size(), 2u);
}

TEST(ParentingTest, MovingUnderAHiddenParentDisablesAndBackEnables) {
    EngineWorld w;
    Log& log = w.log;
    eng::GameObject* hidden = w.world.CreateObject("Hidden");
    hidden->SetActive(false);
    eng::GameObject* item = w.world.CreateObject("Item");
    item->AddComponent<Probe>(&log, "item");
    // Drops the lines from adding the probe, so only the two moves are compared.
    log.clear();
    // The item's own active flag is never touched. Its effective state depends on the parents, so
    // a move alone runs OnDisable or OnEnable; Awake does not run a second time.
    item->SetParent(hidden);
    item->SetParent(nullptr);
    EXPECT_EQ(log, (Log{"item:OnDisable", "item:OnEnable"}));
}

TEST(FindTest, PathsFromRootsAndDescendants) {
    EngineWorld w;
    eng::GameObject* canvas = w.world.CreateObject("Canvas");
    eng::GameObject* main = w.world.CreateObject("MainUI", canvas);
    eng::GameObject* sell = w.world.CreateObject("Sell", main);
    main->SetActive(false);
    w.world.CreateObject("Canvas"); // a second root of the same name, without the path
    EXPECT_EQ(w.world.Find("Canvas/MainUI/Sell"), sell) << "inactive objects are found too";
    EXPECT_EQ(canvas->Find("MainUI/Sell"), sell);
    EXPECT_EQ(sell->Path(), "Canvas/MainUI/Sell");
    EXPECT_EQ(w.world.Find("Canvas/Nope"), nullptr);
    // An empty path has no step to take, so the answer is the object the search began from.
    EXPECT_EQ(canvas->Find(""), canvas);
    // A path search leaves the object out as soon as it is marked, though a component look-up
    // still returns marked ones until the frame ends.
    w.world.Destroy(sell);
    EXPECT_EQ(w.world.Find("Canvas/MainUI/Sell"), nullptr) << "an object waiting to be destroyed is not found";
}

// Copyable, so Instantiate can duplicate it; the value shows whether the settings came along.
class Marker : public eng::Copyable<Marker> {
public:
    int value = 0;
};

TEST(ComponentLookupTest, OnTheObjectBelowAndAbove) {
    EngineWorld w;
    eng::GameObject* root = w.world.CreateObject("Root");
    eng::GameObject* mid = w.world.CreateObject("Mid", root);
    eng::GameObject* leaf = w.world.CreateObject("Leaf", mid);
    Marker* top = root->AddComponent<Marker>();
    Marker* low = leaf->AddComponent<Marker>();
    // Mid has no marker of its own, so the search climbs to the root. The search from the leaf
    // stops at the leaf's own marker, since an object is asked before its parents.
    EXPECT_EQ(mid->GetComponentInParent<Marker>(), top);
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), low);
    EXPECT_EQ(mid->GetComponentInChildren<Marker>(), low);
    // Hiding the middle object makes the leaf inactive as well. The search then skips its marker
    // unless the argument asks for inactive ones.
    mid->SetActive(false);
    EXPECT_EQ(mid->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(mid->GetComponentInChildren<Marker>(true), low);
    EXPECT_EQ(w.world.FindComponent<Marker>(), top);
    EXPECT_EQ(w.world.FindComponents<Marker>().size(), 1u);
    EXPECT_EQ(w.world.FindComponents<Marker>(true).size(), 2u);
}

// A small family for look-ups by base type. These are plain components without Copyable, so they
// serve for finding only and not for templates.
class Shape : public eng::Component {};
class Circle : public Shape {};
class Square final : public Shape {};

TEST(ComponentLookupTest, ByTypeAndDerivedTypesInCreationOrderAsComponentsComeAndGo) {
    EngineWorld w;
    eng::GameObject* a = w.world.CreateObject("A");
    a->AddComponent<Marker>();
    Circle* circle = a->AddComponent<Circle>();
    Shape* shape = w.world.CreateObject("B")->AddComponent<Shape>();
    EXPECT_EQ(a->GetComponent<Shape>(), circle) << "a derived one answers for its base";
    EXPECT_EQ(a->GetComponent<Square>(), nullptr);
    EXPECT_EQ(w.world.FindComponents<Shape>(), (std::vector<Shape*>{circle, shape}));
    // Added after the first look-up, on a hidden object, then shown.
    eng::GameObject* hidden = w.world.CreateObject("Hidden");
    // Hidden before the component is added, so the square has never been active when the first
    // look-ups meet it.
    hidden->SetActive(false);
    Square* square = hidden->AddComponent<Square>();
    EXPECT_EQ(w.world.FindComponents<Shape>(), (std::vector<Shape*>{circle, shape}));
    EXPECT_EQ(w.world.FindComponents<Shape>(true), (std::vector<Shape*>{circle, shape, square}));
    EXPECT_EQ(w.world.FindComponent<Square>(), nullptr);
    EXPECT_EQ(w.world.FindComponent<Square>(true), square);
    // The square joins the default answers once its object is shown, yet the circle stays first,
    // as it was created earlier.
    hidden->SetActive(true);
    EXPECT_EQ(w.world.FindComponent<Shape>(), circle);
    // Destroyed ones leave at the end of the frame, a whole object's as well.
    w.world.Destroy(circle);
    // The three are the circle, the shape and the square; the destroyed circle is only marked so
    // far.
    EXPECT_EQ(w.world.FindComponents<Shape>().size(), 3u) << "until the end of the frame";
    w.Frames(1);
    EXPECT_EQ(a->GetComponent<Shape>(), nullptr);
    EXPECT_EQ(w.world.FindComponents<Shape>(), (std::vector<Shape*>{shape, square}));
    // Destroying an object takes its components with it, so the square needs no call of its own.
    w.world.Destroy(hidden);
    w.Frames(1);
    EXPECT_EQ(w.world.FindComponents<Shape>(), (std::vector<Shape*>{shape}));
    EXPECT_EQ(w.world.FindComponents<eng::Component>(true).size(), 2u) << "the marker and the shape";
    // The answers of a component on its own.
    EXPECT_EQ(shape->As<Circle>(), nullptr);
    // The cast to const makes the call use the const form of As, which must give the same answer
    // for a component's own type.
    EXPECT_EQ(static_cast<const eng::Component*>(shape)->As<Shape>(), shape);
}

TEST(ComponentLookupTest, ANewWorldFindsOnlyItsOwnComponents) {
    {
        // The block ends the first world before the second one begins. Anything the look-ups
        // remembered outside the world would show up as a circle that no longer exists.
        EngineWorld first;
        first.world.CreateObject("A")->AddComponent<Circle>();
        ASSERT_EQ(first.world.FindComponents<Shape>().size(), 1u);
    }
    EngineWorld second;
    EXPECT_EQ(second.world.FindComponent<Shape>(), nullptr);
    Circle* circle = second.world.CreateObject("B")->AddComponent<Circle>();
    EXPECT_EQ(second.world.FindComponents<Shape>(), (std::vector<Shape*>{circle}));
}

// A pop-up template: a component that points at a label inside the template and at a manager
// outside it.
class PopUp : public eng::Copyable<PopUp> {
public:
    Marker* label = nullptr;
    eng::GameObject* labelObject = nullptr;
    Marker* manager = nullptr;
    bool labelSeenInAwake = false;
    // Runs when the object first becomes active. The null test comes first because a pop-up may
    // have no label.
    void Awake() override { labelSeenInAwake = label && label->gameObject().GetComponent<Marker>() == label; }
    // Called on the copy with a map from the template's objects and components to their
    // duplicates. A pointer left out here would keep pointing into the template; one that the map
    // doesn't know, such as the manager, is left alone.
    void RemapReferences(const eng::CloneMap& map) override {
        map.Remap(label);
        map.Remap(labelObject);
        map.Remap(manager);
    }
};

// Not Copyable, so Instantiate leaves it out of the copy and writes a log line.
class Plain : public eng::Component {};

TEST(InstantiateTest, CopiesTheTreeSettingsAndInnerReferences) {
    EngineWorld w;
    eng::GameObject* managerObject = w.world.CreateObject("Manager");
    Marker* manager = managerObject->AddComponent<Marker>();
    eng::GameObject* templ = w.world.CreateObject("PopUp");
    eng::GameObject* text = w.world.CreateObject("Text", templ);
    eng::GameObject* icon = w.world.CreateObject("Icon", templ);
    icon->SetActive(false);
    templ->transform().localPosition = {1, 2, 3};
    templ->transform().localScale = {2, 2, 2};
    auto* pop = templ->AddComponent<PopUp>();
    Marker* label = text->AddComponent<Marker>();
    label->value = 7;
    pop->label = label;
    pop->labelObject = text;
    pop->manager = manager;
    templ->AddComponent<Plain>();
    templ->SetActive(false); // templates usually wait hidden

    // Empties the log so that the count below covers the copying alone.
    eng::TakeLogLines();
    eng::GameObject* copy = w.world.Instantiate(*templ, managerObject);
    EXPECT_EQ(eng::TakeLogLines().size(), 1u) << "the component that can't be copied is named in the log";
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), managerObject);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform().localPosition, (eng::Vec3{1, 2, 3}));
    EXPECT_EQ(copy->transform().localScale, (eng::Vec3{2, 2, 2}));
    // Stops the test if the count is wrong, since the children are reached by index below. They
    // keep the template's order: Text first, then Icon.
    ASSERT_EQ(copy->Children().size(), 2u);
    EXPECT_EQ(copy->Children()[1]->Name(), "Icon");
    EXPECT_FALSE(copy->Children()[1]->activeSelf());
    auto* copiedPop = copy->GetComponent<PopUp>();
    ASSERT_NE(copiedPop, nullptr);
    EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);
    Marker* copiedLabel = copy->Children()[0]->GetComponent<Marker>();
    ASSERT_NE(copiedLabel, nullptr);
    EXPECT_EQ(copiedLabel->value, 7);
    EXPECT_EQ(copiedPop->label, copiedLabel) << "points into the copy, not the template";
    EXPECT_EQ(copiedPop->labelObject, copy->Children()[0]);
    EXPECT_EQ(copiedPop->manager, manager) << "a reference outside the template stays";

    // The template was hidden, so the copy came out hidden and its Awake has not run before this
    // line. The flag shows that the label was set and sits on its object by then; which label it
    // is was settled by the comparison above.
    copy->SetActive(true);
    EXPECT_TRUE(copiedPop->labelSeenInAwake) << "Awake runs with the references remapped";
}

TEST(InstantiateTest, ACopysComponentsWakeOnceAllExist) {
    EngineWorld w;
    Log& log = w.log;
    eng::GameObject* templ = w.world.CreateObject("T");
    eng::GameObject* child = w.world.CreateObject("C", templ);
    Probe* parentProbe = templ->AddComponent<Probe>(&log, "parent");
    child->AddComponent<Probe>(&log, "child");
    log.clear();
    size_t probesInAwake = 0;
    // Set after the template's own Awake has run, so only copies carry it out. The action is
    // copied with the probe and writes to the local variable by reference.
    parentProbe->onAwake = [&] { probesInAwake = w.world.FindComponents<Probe>(true).size(); };
    w.world.Instantiate(*templ);
    EXPECT_EQ(log, (Log{"parent:Awake", "parent:OnEnable", "child:Awake", "child:OnEnable"}));
    // Two probes belong to the template and two to the copy. A count of 3 would mean that the tree
    // was woken while it was still being built.
    EXPECT_EQ(probesInAwake, 4u) << "the child's copy already existed when the parent's copy woke";
    // Copying a template under itself copies it once.
    eng::GameObject* inner = w.world.Instantiate(*templ, templ);
    // The inner copy holds only the copy of C, not a copy of itself: the new object must not join
    // the children being walked, or the copying would have no end. The template then has C and the
    // inner copy, which makes 2.
    EXPECT_EQ(inner->Children().size(), 1u);
    EXPECT_EQ(templ->Children().size(), 2u);
}

} // namespace
