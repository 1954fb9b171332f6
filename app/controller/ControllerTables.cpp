/*
 * Holds the controller's static tables and the rule that picks a column from them. ButtonTable
 * ties each skin element name to its command id and a number. EnableTable gives each command one
 * on/off value per mode column, and ChooseEnableColumn decides from the current mode flags which
 * column applies. Both tables are function-local static constexpr arrays, so the returned spans
 * stay valid for the whole run.
 */
#include "ControllerTables.h"

#include "CommandIds.h"

namespace camlyn {

std::span<const ButtonRow> ButtonTable()
{
    // Each skin name and each command id appears once in this table.
    static constexpr ButtonRow rows[] = {
        {"App_Caption", kCmdAppCaption, 0},
        {"Solvex Camlyn", kCmdSolvexCamlyn, 0},
        {"Tarnell", kCmdTarnell, 31064},
        {"Tool", kCmdTool, 31084},
        {"Exit", kCmdExit, 2},
        {"Maximize", kCmdMaximize, 3},
        {"Restore", kCmdRestore, 23},
        {"Minimize", kCmdMinimize, 4},
        {"New", kCmdNew, 5},
        {"Open", kCmdOpen, 6},
        {"Save", kCmdSave, 7},
        {"Save As", kCmdSaveAs, 8},
        {"Import", kCmdImport, 9},
        {"Export", kCmdExport, 10},
        {"Acquire", kCmdAcquire, 24},
        {"My Acquire", kCmdMyAcquire, 31087},
        {"Capture", kCmdCapture, 31060},
        {"MultiCapture", kCmdMultiCapture, 31082},
        {"My MultiCapture", kCmdMyMultiCapture, 31088},
        {"Video", kCmdVideo, 31062},
        {"My Video", kCmdMyVideo, 31089},
        {"Property", kCmdProperty, 31055},
        {"Full Screen", kCmdFullScreen, 31059},
        {"Webcam Property", kCmdWebcamProperty, 31061},
        {"Rotate", kCmdRotate, 13},
        {"Resize", kCmdResize, 14},
        {"Crop", kCmdCrop, 15},
        {"Filter", kCmdFilter, 16},
        {"Print", kCmdPrint, 25},
        {"E-mail", kCmdEmail, 26},
        {"Undo", kCmdUndo, 11},
        {"Redo", kCmdRedo, 12},
        {"Rule", kCmdRule, 31094},
        {"My Rule", kCmdMyRule, 31095},
        {"Zoom In", kCmdZoomIn, 17},
        {"Zoom Out", kCmdZoomOut, 18},
        {"Playback", kCmdPlayback, 19},
        {"Remove", kCmdRemove, 20},
        {"RemoveAll", kCmdRemoveAll, 31083},
        {"Zoom Scale", kCmdZoomScale, 0},
        {"Next Image", kCmdNextImage, 21},
        {"Previous Image", kCmdPreviousImage, 22},
        {"Original Size", kCmdOriginalSize, 27},
    };
    // The array converts to the span; its static storage keeps the span from dangling.
    return rows;
}

std::span<const EnableRow> EnableTable()
{
    //                                                   P  A  T  L  R  S
    static constexpr EnableRow rows[] = {
        {kCmdTarnell, "Tarnell",                         {1, 1, 0, 1, 1, 0}},
        {kCmdTool, "Tool",                               {1, 1, 0, 1, 1, 1}},
        {kCmdNew, "New",                                 {1, 1, 0, 0, 0, 0}},
        {kCmdOpen, "Open",                               {1, 1, 0, 0, 0, 0}},
        {kCmdSave, "Save",                               {1, 1, 0, 0, 0, 0}},
        {kCmdSaveAs, "Save As",                          {1, 1, 0, 0, 0, 0}},
        {kCmdImport, "Import",                           {1, 1, 0, 0, 0, 0}},
        {kCmdExport, "Export",                           {1, 0, 1, 0, 0, 0}},
        {kCmdAcquire, "Acquire",                         {1, 1, 0, 1, 0, 0}},
        {kCmdMyAcquire, "My Acquire",                    {1, 1, 0, 1, 0, 0}},
        {kCmdCapture, "Capture",                         {0, 0, 0, 1, 0, 0}},
        {kCmdMultiCapture, "MultiCapture",               {0, 0, 0, 1, 0, 1}},
        {kCmdMyMultiCapture, "My MultiCapture",          {0, 0, 0, 1, 0, 1}},
        {kCmdVideo, "Video",                             {0, 0, 0, 1, 1, 0}},
        {kCmdMyVideo, "My Video",                        {0, 0, 0, 1, 1, 0}},
        {kCmdProperty, "Property",                       {1, 1, 0, 1, 0, 0}},
        {kCmdFullScreen, "Full Screen",                  {0, 0, 0, 1, 0, 0}},
        {kCmdWebcamProperty, "Webcam Property",          {1, 1, 0, 1, 1, 0}},
        {kCmdRotate, "Rotate",                           {1, 0, 1, 0, 0, 0}},
        {kCmdResize, "Resize",                           {1, 0, 1, 0, 0, 0}},
        {kCmdCrop, "Crop",                               {1, 0, 1, 0, 0, 0}},
        {kCmdFilter, "Filter",                           {1, 0, 1, 0, 0, 0}},
        {kCmdUndo, "Undo",                               {0, 0, 0, 0, 0, 0}},
        {kCmdRedo, "Redo",                               {0, 0, 0, 0, 0, 0}},
        {kCmdRule, "Rule",                               {0, 0, 0, 1, 0, 0}},
        {kCmdMyRule, "My Rule",                          {0, 0, 0, 1, 0, 0}},
        {kCmdZoomIn, "Zoom In",                          {1, 0, 1, 0, 0, 0}},
        {kCmdZoomOut, "Zoom Out",                        {1, 0, 1, 0, 0, 0}},
        {kCmdOriginalSize, "Original Size",              {1, 0, 1, 0, 0, 0}},
        {kCmdPlayback, "Playback",                       {1, 0, 1, 0, 0, 0}},
        {kCmdRemove, "Remove",                           {1, 0, 0, 0, 0, 0}},
        {kCmdRemoveAll, "RemoveAll",                     {1, 0, 0, 0, 0, 0}},
        {kCmdPrint, "Print",                             {1, 0, 0, 0, 0, 0}},
        {kCmdEmail, "E-mail",                            {1, 0, 1, 0, 0, 0}},
    };
    return rows;
}

ColumnChoice ChooseEnableColumn(const ModeFlags& f)
{
    // The checks run in this order, so with seriesOn and previewOn both set the Series column
    // wins, and a recording outranks the live preview.
    if (f.seriesOn)
        return {EnableColumn::Series, false};
    if (f.recordingOn)
        return {EnableColumn::Recording, false};
    if (f.previewOn)
        return {EnableColumn::Live, false};
    // Only the thumbnail column can set the second value, and only when no picture is open.
    if (f.loaderRunning)
        return {EnableColumn::Thumbnails, !f.pictureOpen};
    // With no mode running, the choice rests on whether a picture is open.
    return {f.pictureOpen ? EnableColumn::Picture : EnableColumn::NoPicture, false};
}

} // namespace camlyn
