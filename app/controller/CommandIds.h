/*
 * Gives the numeric ids shared by the controller's pieces. The command enum is what handlers such
 * as RulerCommands and VideoRecorder compare against, and what the button and enable tables key
 * their rows on. Beside it stand the timer, menu and string ids. Changing a value changes every
 * place that names it.
 */
#pragma once
// Command ids of the main window's skin buttons and menus, private message numbers and the
// string ids the controller shows.

namespace camlyn {

// Paired plain and "My" commands reach the same handler: VideoRecorder takes Video and My Video
// alike, and the ruler toggle shows one of Rule and My Rule in place of the other.
enum Command : int {
    kCmdSolvexCamlyn = 33770,
    kCmdAppCaption = 33771,
    kCmdExit = 33772,
    kCmdMaximize = 33773,
    kCmdMinimize = 33774,
    kCmdRestore = 33775,
    kCmdNew = 33780,
    kCmdOpen = 33781,
    kCmdSave = 33782,
    kCmdSaveAs = 33783,
    kCmdImport = 33785,
    kCmdExport = 33786,
    kCmdUndo = 33790,
    kCmdRedo = 33791,
    kCmdRotate = 33792,
    kCmdResize = 33793,
    kCmdCrop = 33794,
    kCmdFilter = 33795,
    kCmdZoomIn = 33796,
    kCmdZoomOut = 33797,
    kCmdPlayback = 33798,
    kCmdRemove = 33799,
    kCmdNextImage = 33800,
    kCmdPreviousImage = 33801,
    kCmdZoomScale = 33802,
    kCmdAcquire = 33803,
    kCmdPrint = 33804,
    kCmdEmail = 33805,
    kCmdOriginalSize = 33806,
    kCmdProperty = 33807,
    kCmdCapture = 33808,
    kCmdFullScreen = 33809,
    kCmdWebcamProperty = 33810,
    kCmdVideo = 33811,
    kCmdTarnell = 33815,
    kCmdMultiCapture = 33816,
    kCmdRemoveAll = 33817,
    kCmdTool = 33818,
    kCmdMyVideo = 33819,
    kCmdMyAcquire = 33820,
    kCmdMyMultiCapture = 33822,
    kCmdRule = 33823,
    kCmdMyRule = 33824,

    // These menu ids lie outside the skin button range and appear in neither table of
    // ControllerTables.cpp.
    kCmdPrintPicture = 32771,
    kCmdPrintProject = 32772,
    kCmdSaveProjectAs = 32781,
    kCmdRotate90 = 32782,
    kCmdRotate180 = 32783,
    kCmdRotate270 = 32784,
    kCmdRotateFree = 32785,
    kCmdAdjustBrightness = 32786,
    kCmdAdjustContrast = 32787,
    kCmdAdjustHue = 32788,
    kCmdAdjustSaturation = 32789,
    kCmdPreferences = 40005,
    kCmdToolWebcamProperty = 40006,
    kCmdWebsite = 40007,
    kCmdAbout = 40008,
    kCmdHelp = 40009,
    kCmdSupportMail = 40010,
    kCmdCameraInfo = 40011,
    kCmdSaveProject = 40012,
    kCmdCopy = 40014,
    kCmdPaste = 40015,
};

// Private messages posted to the controller: capture/CameraMessages.h.

// Timer ids of the controller.
enum ControllerTimer : int {
    kTimerStripRepeat = 100,
    kTimerRecordingWatch = 105,
    kTimerSeriesTick = 106,
};

// Menu resources opened by the controller.
enum MenuId : int {
    kMenuRotate = 134,
    kMenuPrint = 138,
    kMenuSave = 148,
    kMenuTool = 160,
};

// Not every shown string id is listed here: VideoRecorder.cpp keeps its own constants for its
// messages.
enum StringId : int {
    kStrFrameTitle = 1,
    kStrOutOfMemory = 31023,
    kStrImportTitle = 31044,
    kStrImportFilter = 31110,
    kStrProjectTitle = 31045,
    kStrNoPrinter = 31048,
    kStrCameraFailed = 31049,
    kStrOsUnsupported = 31056,
    kStrMediaMissing = 31057,
    kStrPreviewText = 31066,
    kStrRecordingText = 31067,
    kStrScreenTooSmall = 31079,
    kStrCameraInfo = 31085,
    kStrProgressText = 31090,
    kStrSkinDamaged = 31091,
    kStrPipelineFailed = 31150,
    kStrStartCameraHint = 31151,
};

} // namespace camlyn
