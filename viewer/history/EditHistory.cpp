// The stage and node chain of the edit history: moves, truncation and trimming.

#include "viewer/history/EditHistory.h"

namespace camlyn {

// Every stage starts with at least one node, and no operation here leaves a stage empty, so
// CurrentMatrix and MatrixAt can index nodes directly; this first node is a default Matrix.
EditHistory::EditHistory(SharedPicture base)
{
    EditStage first;
    first.base = std::move(base);
    first.nodes.push_back(TransformNode{});
    m_stages.push_back(std::move(first));
}

bool EditHistory::CanUndo() const
{
    return m_position.node > 0 || m_position.stage > 0;
}

bool EditHistory::CanRedo() const
{
    return m_position.node + 1 < CurrentStage().nodes.size() || m_position.stage + 1 < m_stages.size();
}

HistoryPosition EditHistory::UndoTarget() const
{
    if (m_position.node > 0)
        return {m_position.stage, m_position.node - 1};
    // From node 0 the step back crosses into the previous stage at its resumeNode: pushing at (0,
    // 2) records resumeNode 2 and moves to (1, 0), and undo then returns to (0, 2).
    const size_t stage = m_position.stage - 1;
    return {stage, m_stages[stage].resumeNode};
}

HistoryPosition EditHistory::RedoTarget() const
{
    if (m_position.node + 1 < CurrentStage().nodes.size())
        return {m_position.stage, m_position.node + 1};
    return {m_position.stage + 1, 0};
}

int EditHistory::HistoryCount() const
{
    size_t count = 0;
    for (const EditStage& stage : m_stages)
        count += stage.nodes.size();
    return int(count);
}

void EditHistory::TruncateRedo()
{
    EditStage& stage = m_stages[m_position.stage];
    // The current node stays last and becomes the resume point; stages after the current one are
    // discarded along with their bases.
    stage.nodes.resize(m_position.node + 1);
    stage.resumeNode = m_position.node;
    m_stages.resize(m_position.stage + 1);
}

void EditHistory::AppendNode(const Matrix& matrix)
{
    TruncateRedo();
    m_stages[m_position.stage].nodes.push_back(TransformNode{matrix});
    ++m_position.node;
}

void EditHistory::PushStage(SharedPicture base, const Matrix& matrix)
{
    TruncateRedo();
    EditStage stage;
    stage.base = std::move(base);
    stage.nodes.push_back(TransformNode{matrix});
    m_stages.push_back(std::move(stage));
    m_position = {m_stages.size() - 1, 0};
}

bool EditHistory::DropOldest()
{
    EditStage& first = m_stages.front();
    // Erasing the front node shifts every later index down by one, so resumeNode and a position
    // inside stage 0 are decremented to keep naming the same nodes.
    if (first.nodes.size() > 1) {
        // The first node may go unless it is the position itself.
        if (m_position.stage == 0 && m_position.node == 0)
            return false;
        first.nodes.erase(first.nodes.begin());
        if (first.resumeNode > 0)
            --first.resumeNode;
        if (m_position.stage == 0)
            --m_position.node;
        return true;
    }
    if (m_position.stage == 0)
        return false;
    m_stages.erase(m_stages.begin());
    --m_position.stage;
    return true;
}

void EditHistory::Trim(int maxNodes)
{
    // Ends when the count fits or when DropOldest refuses, so a position at the very start of
    // stage 0 can leave more than maxNodes in place.
    while (HistoryCount() > maxNodes && DropOldest()) {
    }
}

int64_t EditHistory::PixelBytes(std::set<const CDibImage*>* seen) const
{
    int64_t bytes = 0;
    for (const EditStage& stage : m_stages)
        if (stage.base && seen->insert(stage.base.get()).second)
            bytes += int64_t(stage.base->ImageBytes());
    return bytes;
}

} // namespace camlyn
