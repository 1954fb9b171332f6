#pragma once
// The edit history of one open picture. Geometric edits (rotations, resizes) are 2 x 2
// matrices multiplied together and always rendered afresh from an unresampled base
// picture, so a chain of them never resamples a resampled picture. Edits that are no
// matrix (crop, colours, paste) start a new stage with a new base. At most kMaxNodes
// matrices are held over all stages. Bases are immutable and shared: a render at the
// identity is the base itself, and the first base is the loaded picture.
// Owned by its OpenPicture; UI thread only.

#include "imaging/DibImage.h"
#include "viewer/ops/Matrix.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace camlyn {

using SharedPicture = std::shared_ptr<const CDibImage>;

// One history step: the product of every matrix edit since its stage began.
struct TransformNode {
    Matrix matrix;
};

// A base picture and the chain of matrices applied to it.
struct EditStage {
    SharedPicture base;
    std::vector<TransformNode> nodes;
    // The node that was current when the next stage was pushed; undo across the stage
    // boundary returns to it.
    size_t resumeNode = 0;
};

// A position in the history.
struct HistoryPosition {
    size_t stage = 0;
    size_t node = 0;
};

class EditHistory {
public:
    static constexpr int kMaxNodes = 8;

    // One stage with `base` and the identity.
    explicit EditHistory(SharedPicture base);

    bool CanUndo() const;
    bool CanRedo() const;
    HistoryPosition Position() const { return m_position; }
    HistoryPosition UndoTarget() const; // only when CanUndo
    HistoryPosition RedoTarget() const; // only when CanRedo
    void MoveTo(HistoryPosition position) { m_position = position; }

    const EditStage& Stage(size_t index) const { return m_stages[index]; }
    const EditStage& CurrentStage() const { return m_stages[m_position.stage]; }
    const Matrix& CurrentMatrix() const { return CurrentStage().nodes[m_position.node].matrix; }
    const Matrix& MatrixAt(HistoryPosition p) const { return m_stages[p.stage].nodes[p.node].matrix; }
    size_t StageCount() const { return m_stages.size(); }
    int HistoryCount() const;

    // Drops every step after the current position (the redo history).
    void TruncateRedo();
    // Appends a node after the current one in the current stage and makes it current.
    void AppendNode(const Matrix& matrix);
    // Starts a new stage after the current one with `base` and one node holding `matrix`.
    void PushStage(SharedPicture base, const Matrix& matrix);
    // Drops oldest steps until at most `maxNodes` remain; never the current position.
    void Trim(int maxNodes = kMaxNodes);
    // Drops the single oldest step if it is not the current position; false when none can go.
    bool DropOldest();

    // Bytes of pixels the bases hold that are not yet in `seen` (which gains them), so
    // that a picture shared between bases and other holders is counted once.
    int64_t PixelBytes(std::set<const CDibImage*>* seen) const;

private:
    std::vector<EditStage> m_stages;
    HistoryPosition m_position;
};

} // namespace camlyn
