// mesh.cpp: meshes whose data is made when first drawn.
#include "engine/mesh.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace eng {
namespace {

struct Waiting {
    const Mesh* made = nullptr; // which mesh, compared without locking the pointer below
    // Weak, so waiting for data does not keep a mesh alive; one dropped before it is reached is
    // never built.
    std::weak_ptr<Mesh> mesh;
    std::function<Mesh()> build;
};

struct WaitingList {
    std::mutex mutex;
    std::vector<Waiting> entries;
    // Mirrors entries.size(). It is written under the mutex with every change to the list, so the
    // Make functions can see that nothing waits without locking.
    std::atomic<size_t> count{0};
};

WaitingList& List() {
    static WaitingList list; // never destroyed before the meshes that outlive main
    return list;
}

// Runs the recipe into the shared object; the mesh was made non-const, so filling it is sound.
void Fill(Mesh& mesh, const std::function<Mesh()>& build) {
    // The recipe finishes before the shared mesh is touched, so one that throws leaves the outline
    // as it was.
    Mesh made = build();
    // Counted on from the outline, not taken from the recipe's mesh: both normally start at 1, and
    // a renderer would see no change. Here 1 becomes 2.
    const uint64_t version = mesh.version + 1;
    std::string name = std::move(mesh.name);
    mesh = std::move(made);
    if (mesh.name.empty()) mesh.name = std::move(name);
    mesh.version = version;
}

} // namespace

std::shared_ptr<const Mesh> MeshMadeLater(std::string name, std::function<Mesh()> build) {
    Mesh outline;
    outline.name = std::move(name);
    return MeshMadeLater(std::move(outline), std::move(build));
}

std::shared_ptr<const Mesh> MeshMadeLater(Mesh outline, std::function<Mesh()> build) {
    auto mesh = std::make_shared<Mesh>(std::move(outline));
    // Without a recipe the outline is already the finished mesh and never enters the list.
    if (!build) return mesh;
    WaitingList& list = List();
    std::lock_guard lock(list.mutex);
    // Appended at the end, so the front entry is the oldest, which MakeWaitingMeshesUntil relies
    // on.
    list.entries.push_back({mesh.get(), mesh, std::move(build)});
    list.count.store(list.entries.size(), std::memory_order_release);
    return mesh;
}

// Answers the same reference it was given, so the result is valid only as long as the caller's own
// pointer.
const std::shared_ptr<const Mesh>& MakeNow(const std::shared_ptr<const Mesh>& mesh) {
    WaitingList& list = List();
    if (!mesh || list.count.load(std::memory_order_acquire) == 0) return mesh;
    Waiting taken;
    std::shared_ptr<Mesh> waiting;
    {
        std::lock_guard lock(list.mutex);
        for (size_t i = 0; i < list.entries.size(); ++i) {
            if (list.entries[i].made != mesh.get() || list.entries[i].mesh.expired()) continue;
            // The entry leaves the list before its recipe runs, so a mesh is filled at most once,
            // and a recipe that asks for its own mesh gets the outline back instead of recursing.
            taken = std::move(list.entries[i]);
            list.entries.erase(list.entries.begin() + static_cast<std::ptrdiff_t>(i));
            waiting = taken.mesh.lock();
            break;
        }
        list.count.store(list.entries.size(), std::memory_order_release);
    }
    // Outside the lock: a recipe may ask for other meshes.
    if (waiting) Fill(*waiting, taken.build);
    return mesh;
}

void MakeWaitingMeshes() {
    WaitingList& list = List();
    // Loops because a recipe may register further meshes while this batch is being filled.
    while (list.count.load(std::memory_order_acquire) != 0) {
        std::vector<Waiting> entries;
        {
            std::lock_guard lock(list.mutex);
            entries.swap(list.entries);
            list.count.store(0, std::memory_order_release);
        }
        for (Waiting& w : entries)
            if (std::shared_ptr<Mesh> mesh = w.mesh.lock()) Fill(*mesh, w.build);
    }
}

bool MakeWaitingMeshesUntil(std::chrono::steady_clock::time_point deadline) {
    WaitingList& list = List();
    for (;;) {
        Waiting taken;
        {
            std::lock_guard lock(list.mutex);
            if (list.entries.empty()) return false;
            taken = std::move(list.entries.front());
            list.entries.erase(list.entries.begin());
            list.count.store(list.entries.size(), std::memory_order_release);
        }
        std::shared_ptr<Mesh> mesh = taken.mesh.lock();
        if (!mesh) continue; // dropped before anything drew it: nothing to make
        Fill(*mesh, taken.build);
        // Checked only after a fill, so a deadline already past still makes one mesh: with three
        // live ones waiting, the first is filled and the answer is true.
        if (std::chrono::steady_clock::now() >= deadline) return list.count.load(std::memory_order_acquire) != 0;
    }
}

Bounds MeshBounds(const Mesh& mesh) {
    if (mesh.vertices.empty()) return {};
    // Starts at a real vertex, not at zero: for x from 2 to 5, a zero start would give a minimum
    // of 0.
    Bounds b{mesh.vertices[0].position, mesh.vertices[0].position};
    for (const MeshVertex& v : mesh.vertices) {
        b.min = {std::min(b.min.x, v.position.x), std::min(b.min.y, v.position.y), std::min(b.min.z, v.position.z)};
        b.max = {std::max(b.max.x, v.position.x), std::max(b.max.y, v.position.y), std::max(b.max.z, v.position.z)};
    }
    return b;
}

} // namespace eng
