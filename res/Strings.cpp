/*
 * Holds the resource library's texts as a constant table of id and UTF-8 literal pairs, and hands
 * them out in id order. The table is written grouped by purpose, with tool tips split into two
 * parts by a line feed and messages that keep their %s and %d placeholders; several texts appear
 * under two ids. stringTable sorts a copy once, and camlyn_res_string finds an id in it by binary
 * search, so that lookup depends on this order. The texts are string literals, so the pointers
 * stay valid while the library is loaded.
 */
#include "Strings.h"

#include <algorithm>
#include <array>

namespace camlyn::res {

namespace {

// Tool tips read "status text\nshort text"; the skin shows the part after the last line feed.
constexpr std::array kStrings = std::to_array<StringEntry>({
    {1, "Solvex Camlyn"},
    // Fallback tool tips of the skin buttons.
    {2, "Close Camlyn\nExit"},
    {3, "Fill the screen with the window\nMaximize"},
    {4, "Hide the window in the task bar\nMinimize"},
    {5, "Start a new, empty project\nNew project"},
    {6, "Open a saved project\nOpen project"},
    {7, "Save the project\nSave"},
    {8, "Save the project under a new name\nSave as"},
    {9, "Add pictures from files to the storyboard\nImport pictures"},
    {10, "Save the shown picture in another format or place\nExport picture"},
    {11, "Take back the last edit\nUndo"},
    {12, "Do the undone edit again\nRedo"},
    {13, "Turn the picture\nRotate"},
    {14, "Change the size of the picture\nResize"},
    {15, "Cut the picture to a rectangle\nCrop"},
    {16, "Brightness, contrast, hue and saturation\nAdjust colours"},
    {17, "Look closer\nZoom in"},
    {18, "See more of the picture\nZoom out"},
    {19, "Play the storyboard as a slide show\nSlide show"},
    {20, "Remove the selected picture from the storyboard\nRemove"},
    {21, "Scroll the storyboard forward\nNext pictures"},
    {22, "Scroll the storyboard back\nPrevious pictures"},
    {23, "Return the window to its normal size\nRestore"},
    {24, "Start the live picture of the camera\nStart camera"},
    {25, "Print the picture or the whole project\nPrint"},
    {26, "Send pictures by e-mail\nE-mail"},
    {27, "Show the picture at its real size\nActual size (100%)"},

    // Skin buttons by command id.
    {33770, "Solvex Camlyn"},
    {33772, "Close Camlyn\nExit"},
    {33773, "Fill the screen with the window\nMaximize"},
    {33774, "Hide the window in the task bar\nMinimize"},
    {33775, "Return the window to its normal size\nRestore"},
    {33780, "Start a new, empty project\nNew project"},
    {33781, "Open a saved project\nOpen project"},
    {33782, "Save the project\nSave"},
    {33783, "Save the project under a new name\nSave as"},
    {33785, "Add pictures from files to the storyboard\nImport pictures"},
    {33786, "Save the shown picture in another format or place\nExport picture"},
    {33790, "Take back the last edit\nUndo"},
    {33791, "Do the undone edit again\nRedo"},
    {33792, "Turn the picture\nRotate"},
    {33793, "Change the size of the picture\nResize"},
    {33794, "Cut the picture to a rectangle\nCrop"},
    {33795, "Brightness, contrast, hue and saturation\nAdjust colours"},
    {33796, "Look closer (with the ruler on: a finer ruler)\nZoom in"},
    {33797, "See more of the picture (with the ruler on: a coarser ruler)\nZoom out"},
    {33798, "Play the storyboard as a slide show\nSlide show"},
    {33799, "Remove the selected picture from the storyboard\nRemove"},
    {33800, "Scroll the storyboard forward\nNext pictures"},
    {33801, "Scroll the storyboard back\nPrevious pictures"},
    {33803, "Start the live picture of the camera\nStart camera"},
    {33804, "Print the picture or the whole project\nPrint"},
    {33805, "Send pictures by e-mail\nE-mail"},
    {33806, "Show the picture at its real size\nActual size (100%)"},
    {33807, "Picture and video folders, formats and series settings\nCapture options"},
    {33808, "Take a picture now\nTake picture"},
    {33809, "Show the live picture on the whole screen\nFull screen"},
    {33810, "Brightness, focus, exposure and other camera controls\nCamera settings"},
    {33811, "Start recording a video\nRecord video"},
    {33815, "Visit the Solvex web site\nWeb site"},
    {33816, "Take a timed series of pictures\nTime-lapse series"},
    {33817, "Remove every picture from the storyboard\nRemove all"},
    {33818, "Preferences, help and more\nTools"},
    {33819, "Stop the recording\nStop recording"},
    {33820, "Stop the live picture of the camera\nStop camera"},
    {33822, "Stop the series\nStop series"},
    {33823, "Lay a measuring ruler over the live picture\nRuler"},
    {33824, "Hide the measuring ruler\nHide ruler"},

    // Messages.
    {31023, "There is not enough memory for this picture. Close other programs or work on a "
            "smaller picture, then try again."},
    {31024, "The picture could not be saved to\n%s\n\nCheck that the folder exists, that you may "
            "write to it and that the disk is not full."},
    {31025, "The picture\n%s\ncannot be read any more.\n\nTake it out of the project for good? "
            "Choose No to leave the project as it is saved."},
    {31026, "The file\n%s\nis not a picture Camlyn can read (BMP, JPEG or PNG), so it was not "
            "added."},
    {31110, "Pictures (*.jpg *.jpeg *.JPG *.JPEG *.bmp *.BMP *.png *.PNG);;All files (*)"},
    {31028, "Please enter a width from 1 to %s pixels."},
    {31030, "Please enter a percentage from %s to %s."},
    {31035, "This picture has changes that are not saved yet.\n\nSave the changes now?"},
    {31036, "None of the pictures of this project can be read, so there is nothing to play."},
    {31039, "Please enter a height from 1 to %s pixels."},
    {31040, "Please enter from 2 to 8 columns."},
    {31041, "Please enter from 2 to 8 rows."},
    {31043, "The picture\n%s\ncannot be opened. It was removed from the storyboard."},
    {31044, "Import Pictures"},
    {31045, "Camlyn Project"},
    {31046, "JPEG picture (*.jpg)|*.jpg;*.jpeg|Bitmap picture (*.bmp)|*.bmp|PNG picture "
            "(*.png)|*.png||"},
    {31048, "No printer is set up on this computer. Add a printer in the system settings, then "
            "try again."},
    {31049, "The camera cannot be started. Check that it is plugged in and not used by another "
            "program, then press Start camera again."},
    {31055, "Picture and video folders, formats and series settings\nCapture options"},
    {31056, "This version of the operating system is not supported by Camlyn."},
    {31057, "Camlyn needs GStreamer's capture and recording parts (the packages "
            "gstreamer1.0-plugins-base, -good, -bad and gstreamer1.0-libav). Please install them "
            "and start Camlyn again."},
    {31059, "Show the live picture on the whole screen\nFull screen"},
    {31060, "Take a picture now\nTake picture"},
    {31061, "Brightness, focus, exposure and other camera controls\nCamera settings"},
    {31062, "Start recording a video\nRecord video"},
    {31064, "Visit the Solvex web site\nWeb site"},
    {31065, "The disk is almost full, so the picture could not be saved. Free some space or "
            "choose another folder in the capture options."},
    {31066, "Live"},
    {31067, "Recording"},
    {31068, "Low"},
    {31069, "Medium"},
    {31070, "High"},
    {31071, "Custom"},
    {31073, "The recording could not be set up exactly as chosen; Camlyn records with the nearest "
            "settings it can use."},
    {31077, "No camera could be started. Check that the camera is plugged in, then press Refresh "
            "again."},
    {31079, "Camlyn needs a screen at least 800 pixels wide with at least 24-bit colour."},
    {31081, "Here are pictures taken with Camlyn."},
    {31082, "Take a timed series of pictures\nTime-lapse series"},
    {31083, "Remove every picture from the storyboard\nRemove all"},
    {31084, "Preferences, help and more\nTools"},
    {31085, "Camlyn works with USB webcams and digital microscopes that Linux supports through "
            "Video4Linux (UVC). Plug the camera in, then press Start camera."},
    {31086, "No limit"},
    {31087, "Stop the live picture of the camera\nStop camera"},
    {31088, "Stop the series\nStop series"},
    {31089, "Stop the recording\nStop recording"},
    {31090, "Working"},
    {31091, "The skin file Help/Camlyn.jpg is damaged or was changed. Please reinstall Camlyn."},
    {31092, "Please enter from 2 to %s columns."},
    {31093, "Please enter from 2 to %s rows."},
    {31094, "Lay a measuring ruler over the live picture\nRuler"},
    {31095, "Hide the measuring ruler\nHide ruler"},
    {31101, "%d pictures are kept unsaved"},
    {31102, "The project cannot be saved, because the path of this picture is too long for a "
            "project file (259 bytes at most):\n%s\n\nMove or rename the picture, or remove it "
            "from the storyboard, then save again."},
    {31103, "The project could not be saved to\n%s\n\nCheck that the folder exists, that you may "
            "write to it and that the disk is not full."},
    {31150, "The live picture stopped because a part of the video processing failed: %s (%s). "
            "Press Start camera to try again."},
    {31151, "Press Start camera to see the live picture"},
    {31140, "This project has no pictures to print."},
    {31141, "Printing could not be started. Check the printer, or choose another one with Setup."},
    {31142, "Printing stopped because a page could not be sent to the printer. Nothing more was "
            "printed."},
    {31143, "No mail program could be started. Camlyn hands pictures to your mail program with "
            "xdg-email (package xdg-utils); install it and set up a mail program."},
    {31144, "The mail program reported a problem (xdg-email ended with code %s). Check that a "
            "mail program is set up."},
    {31145, "%s of the pictures could not be copied for the message, so nothing was sent. Check "
            "that the pictures still exist and that the disk is not full."},
    {31146, "The PDF file could not be written. Choose another folder or file name."},
});


} // namespace

// Returns a view of a function-local static, so the span stays valid after the call and every call
// sees the same sorted array.
std::span<const StringEntry> stringTable()
{
    // The lambda runs once, on the first call, and C++ makes that initialisation thread-safe.
    static const auto sorted = [] {
        // kStrings is constexpr and therefore const, so sorting needs a copy holding the same
        // entries.
        auto copy = kStrings;
        // The source order is not id order: 31110 is written before 31028, and 31140 after 31151.
        // After the sort, 31028 precedes 31110, and 31140 precedes 31150 and 31151. The
        // lower_bound in camlyn_res_string compares by the same id, so both agree on the order.
        std::sort(copy.begin(), copy.end(),
                  [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });
        // Returned by value into the static, so kStrings itself stays in its written order.
        return copy;
    }();
    // The std::array converts to a span of const entries covering all of its elements.
    return sorted;
}

} // namespace camlyn::res
