// Meshes whose data is made when something first draws them.
#include "engine/mesh.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Counts its runs in the caller's variable and leaves the name empty, which the check on the kept
// name relies on. The recipes hold that counter by reference, so it must live until they have run
// or been dropped.
eng::Mesh Triangle(int* runs) {
    ++*runs;
    eng::Mesh m;
    m.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
    m.indices = {0, 1, 2};
    return m;
}

TEST(MeshMadeLater, EmptyUntilDrawnThenFilledInPlaceOnce) {
    int runsA = 0, runsB = 0;
    const auto a = eng::MeshMadeLater("a", [&runsA] { return Triangle(&runsA); });
    const auto b = eng::MeshMadeLater("b", [&runsB] { return Triangle(&runsB); });
    EXPECT_EQ(a->name, "a");
    EXPECT_TRUE(a->vertices.empty());
    EXPECT_EQ(runsA, 0);
    const uint64_t before = a->version;
    // The same pointer comes back: the data is put into the mesh that holders already have, so
    // nobody needs to fetch it again.
    EXPECT_EQ(eng::MakeNow(a).get(), a.get());
    EXPECT_EQ(a->vertices.size(), 3u);
    EXPECT_EQ(a->name, "a") << "a recipe without a name keeps the one given";
    EXPECT_GT(a->version, before) << "a renderer sees new data";
    EXPECT_TRUE(b->vertices.empty()) << "only the one asked for";
    // The first call makes b. The second one and the MakeNow after it find nothing left to do,
    // which the run counts of 1 confirm.
    eng::MakeWaitingMeshes();
    eng::MakeWaitingMeshes();
    eng::MakeNow(a);
    EXPECT_EQ(b->indices.size(), 3u);
    EXPECT_EQ(runsA, 1);
    EXPECT_EQ(runsB, 1);
}

TEST(MeshMadeLater, AMeshDroppedBeforeItWasDrawnIsNeverMade) {
    int runs = 0;
    // The returned pointer is dropped at once and nothing else keeps the mesh alive, so waiting to
    // be made doesn't count as owning it.
    eng::MeshMadeLater("gone", [&runs] { return Triangle(&runs); });
    eng::MakeWaitingMeshes();
    EXPECT_EQ(runs, 0);
}

// Made ahead of need, spread over frames: one mesh at least per call, the oldest first, until the
// deadline; a mesh dropped meanwhile costs nothing.
TEST(MeshMadeLater, MadeAheadOldestFirstUntilTheDeadline) {
    // The waiting list is shared by the whole process. A leftover from another test would be older
    // than a and would take its turn in the one guaranteed step below.
    eng::MakeWaitingMeshes(); // meshes other tests left waiting
    int runsGone = 0, runsA = 0, runsB = 0;
    eng::MeshMadeLater("gone", [&runsGone] { return Triangle(&runsGone); });
    const auto a = eng::MeshMadeLater("a", [&runsA] { return Triangle(&runsA); });
    const auto b = eng::MeshMadeLater("b", [&runsB] { return Triangle(&runsB); });
    const std::chrono::steady_clock::time_point past{};
    // The deadline has passed, so only the guaranteed mesh is made. The dropped one is skipped
    // without using up that turn, a is made, and true says that b is left.
    EXPECT_TRUE(eng::MakeWaitingMeshesUntil(past)) << "b still waits";
    EXPECT_EQ(a->vertices.size(), 3u);
    EXPECT_TRUE(b->vertices.empty());
    // With an hour to spare the rest is made, and false says the list is empty.
    EXPECT_FALSE(eng::MakeWaitingMeshesUntil(std::chrono::steady_clock::now() + std::chrono::hours(1)));
    EXPECT_EQ(b->vertices.size(), 3u);
    EXPECT_FALSE(eng::MakeWaitingMeshesUntil(past)) << "nothing waits";
    eng::MakeNow(a);
    EXPECT_EQ(runsGone, 0);
    EXPECT_EQ(runsA, 1);
    EXPECT_EQ(runsB, 1);
}

} // namespace
