#pragma once
// The controller's two fixed tables: the skin buttons with their commands and fallback tool
// tips, and which commands are enabled in which mode.

#include <array>
#include <span>

namespace camlyn {

struct ButtonRow {
    const char* control;
    int command;
    int tipId;
};

// The 43 skin buttons, bound to skin controls by name (case-insensitive).
std::span<const ButtonRow> ButtonTable();

// Columns of the enable table.
enum class EnableColumn { Picture, NoPicture, Thumbnails, Live, Recording, Series };

struct EnableRow {
    int command;
    const char* control;
    std::array<bool, 6> enabled;   // indexed by EnableColumn
};

std::span<const EnableRow> EnableTable();

struct ModeFlags {
    bool pictureOpen = false;
    bool loaderRunning = false;
    bool previewOn = false;
    bool recordingOn = false;
    bool seriesOn = false;
};

// The column for the current modes. Without a picture while thumbnails load there is no full
// column: only the rows whose T value is 0 are switched off (returns nullopt-like Thumbnails
// with `partial` set).
struct ColumnChoice {
    EnableColumn column;
    bool onlyDisableZeros;   // rows whose value is 0 are disabled, the others keep their state
};
ColumnChoice ChooseEnableColumn(const ModeFlags& flags);

} // namespace camlyn
