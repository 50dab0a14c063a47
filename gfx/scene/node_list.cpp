/*
 * Edits a list of node pointers without moving entries under a running walk. Removal and clearing
 * check the walk count: with no walk they shrink the list at once, otherwise they write nulls that
 * the last EndWalk sweeps out. Order is kept either way.
 */
#include "gfx/scene/node_list.h"

#include <algorithm>

void CGfxNodeList::Append(CGfxNode* node) {
    // Storage grows by a fixed step instead of the vector's own policy; a step of zero leaves the
    // growth to push_back.
    if (m_nodes.size() == m_nodes.capacity()) {
        m_nodes.reserve(m_nodes.capacity() + m_growBy);
    }
    m_nodes.push_back(node);
}

bool CGfxNodeList::Contains(const CGfxNode* node) const {
    // Null is refused first, since it would match a hole.
    return node && std::find(m_nodes.begin(), m_nodes.end(), node) != m_nodes.end();
}

bool CGfxNodeList::Remove(const CGfxNode* node) {
    if (!node) {
        return false;
    }
    const auto found = std::find(m_nodes.begin(), m_nodes.end(), node);
    if (found == m_nodes.end()) {
        return false;
    }
    RemoveAt(static_cast<size_t>(found - m_nodes.begin()));
    return true;
}

void CGfxNodeList::RemoveAt(size_t index) {
    if (index >= m_nodes.size()) {
        return;
    }
    if (m_walks > 0) {
        m_nodes[index] = nullptr;
        return;
    }
    m_nodes.erase(m_nodes.begin() + static_cast<std::ptrdiff_t>(index));
}

void CGfxNodeList::Clear() {
    if (m_walks > 0) {
        std::fill(m_nodes.begin(), m_nodes.end(), nullptr);
        return;
    }
    m_nodes.clear();
}

std::vector<CGfxNode*> CGfxNodeList::TakeAll() {
    std::vector<CGfxNode*> taken;
    std::copy_if(m_nodes.begin(), m_nodes.end(), std::back_inserter(taken),
                 [](const CGfxNode* node) { return node != nullptr; });
    // Clearing comes after the copy, and during a walk it leaves holes, so the walker does not
    // meet the taken nodes again.
    Clear();
    return taken;
}

size_t CGfxNodeList::Count() const {
    return static_cast<size_t>(std::count_if(m_nodes.begin(), m_nodes.end(),
                                             [](const CGfxNode* node) { return node != nullptr; }));
}

void CGfxNodeList::EndWalk() {
    // Walks can nest: with two running, the inner end lowers the count to 1 and leaves the holes,
    // because the outer walk still relies on its indices.
    if (--m_walks > 0) {
        return;
    }
    m_nodes.erase(std::remove(m_nodes.begin(), m_nodes.end(), nullptr), m_nodes.end());
}
