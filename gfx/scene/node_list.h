#pragma once

#include <cstddef>
#include <vector>

class CGfxNode;

// A growable list of node pointers that stays safe to walk while it changes: while a walk is on,
// removals leave holes (null entries) that the end of the walk closes, so indices stay put and a
// removed node is never reached again.
class CGfxNodeList {
public:
    explicit CGfxNodeList(size_t growBy) : m_growBy(growBy) {}

    void Append(CGfxNode* node);
    bool Contains(const CGfxNode* node) const;
    // Removes the first occurrence; false when the node is not in the list.
    bool Remove(const CGfxNode* node);
    void RemoveAt(size_t index);
    // Empties the list without giving its storage back.
    void Clear();
    // Takes the nodes out of the list, leaving it empty (or all holes during a walk).
    std::vector<CGfxNode*> TakeAll();

    // Entries, holes included; an entry may be null during a walk.
    size_t Size() const { return m_nodes.size(); }
    CGfxNode* At(size_t index) const { return index < m_nodes.size() ? m_nodes[index] : nullptr; }
    // The number of nodes, holes left out.
    size_t Count() const;

    void BeginWalk() { ++m_walks; }
    void EndWalk();

private:
    size_t m_growBy;
    std::vector<CGfxNode*> m_nodes;
    int m_walks = 0;
};

// Walks a list for the lifetime of the object.
class CGfxNodeListWalk {
public:
    explicit CGfxNodeListWalk(CGfxNodeList& list) : m_list(list) { m_list.BeginWalk(); }
    ~CGfxNodeListWalk() { m_list.EndWalk(); }
    CGfxNodeListWalk(const CGfxNodeListWalk&) = delete;
    CGfxNodeListWalk& operator=(const CGfxNodeListWalk&) = delete;

private:
    CGfxNodeList& m_list;
};
