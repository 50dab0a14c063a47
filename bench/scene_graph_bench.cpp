// Node creation and deletion through the handle table, next to the same allocation of a plain
// object of the node's size; component lookup by fixed slot and by descriptor scan; and a weak
// reference resolved, next to a plain pointer read.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gfx/scene/class_desc.h"
#include "gfx/scene/component.h"
#include "gfx/scene/node.h"
#include "gfx/scene/node_handle.h"
#include "gfx/scene/transformation.h"

namespace {

constexpr int kBatch = 1000;

// Raw storage with the size and alignment of CGfxNode and no constructor of its own, so new and
// delete on it time the allocator alone.
struct PlainNode {
    alignas(CGfxNode) unsigned char bytes[sizeof(CGfxNode)];
};

class GameComponent : public CGfxComponent {
public:
    static const CGfxClassDesc s_desc;
    // The component carries the address of its descriptor, the same address BM_ComponentLookup
    // passes to GetComponent.
    GameComponent() { SetClassDesc(&s_desc); }
};

CGfxComponent* NewGameComponent() {
    return new GameComponent;
}

// kFreeSlot gives this class no fixed slot, which is what sends its lookup down the descriptor
// scan.
const CGfxClassDesc GameComponent::s_desc("benchgame", NewGameComponent, CGfxClassDesc::kFreeSlot);

void BM_PlainAllocation(benchmark::State& state) {
    std::vector<PlainNode*> nodes(kBatch);
    for (auto _ : state) {
        // The whole batch is alive before the first delete, so the allocator cannot keep handing
        // back one block just freed; BM_NodeCreateDelete keeps the same order to stay comparable.
        for (auto& node : nodes) {
            node = new PlainNode;
            benchmark::DoNotOptimize(node);
        }
        for (auto* node : nodes) {
            delete node;
        }
    }
    // One item is a creation with its deletion; the reported time per iteration covers 1000 of
    // them.
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PlainAllocation);

void BM_NodeCreateDelete(benchmark::State& state) {
    std::vector<CGfxNode*> nodes(kBatch);
    for (auto _ : state) {
        for (auto& node : nodes) {
            node = new CGfxNode;
        }
        for (auto* node : nodes) {
            delete node;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_NodeCreateDelete);

void BM_ComponentLookup(benchmark::State& state) {
    // Argument 0 looks up the transformation by its fixed slot, argument 1 the game component by
    // scan.
    const bool fixed = state.range(0) == 0;
    CGfxNode node;
    node.AddComponent(new CGfxTransformation);
    // With these seven the node holds nine components, so both lookups run on the same well-filled
    // node.
    for (int i = 0; i < 7; ++i) {
        node.AddComponent(new CGfxComponent);
    }
    node.AddComponent(new GameComponent);
    const CGfxClassDesc* desc = fixed ? &CGfxTransformation::s_classDesc : &GameComponent::s_desc;
    for (auto _ : state) {
        benchmark::DoNotOptimize(node.GetComponent(desc));
    }
}
BENCHMARK(BM_ComponentLookup)->Arg(0)->Arg(1);

void BM_PointerRead(benchmark::State& state) {
    CGfxNode node;
    // The pointer itself is volatile, not the node, so every pass has to load it from memory
    // again.
    CGfxNode* volatile pointer = &node;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pointer);
    }
}
BENCHMARK(BM_PointerRead);

void BM_WeakReferenceResolve(benchmark::State& state) {
    CGfxNode node;
    // Built outside the loop, so only Get() is timed; the node is declared first and therefore
    // outlives the reference.
    const CGfxWeakNode weak(&node);
    for (auto _ : state) {
        benchmark::DoNotOptimize(weak.Get());
    }
}
BENCHMARK(BM_WeakReferenceResolve);

}  // namespace

BENCHMARK_MAIN();
