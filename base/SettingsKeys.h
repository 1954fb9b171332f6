#pragma once
// The names of the settings file's sections and keys, defined once for every reader and
// writer. The names are stored in users' files: never change their spelling (including
// "Add Time Lable"); key names compare without regard to case.

#include <string>
#include <string_view>

namespace camlyn {

inline constexpr std::string_view kSectionGeneral = "General";
inline constexpr std::string_view kSectionDevice = "Device";

// Section "General".
inline constexpr std::string_view kKeyAppName = "APP Name";
inline constexpr std::string_view kKeyImageId = "Image ID";
inline constexpr std::string_view kKeyVideoId = "Video ID";
inline constexpr std::string_view kKeyYear = "Year";
inline constexpr std::string_view kKeyMonth = "Month";
inline constexpr std::string_view kKeyDay = "Day";
inline constexpr std::string_view kKeyDoNotShowTip = "Do not show tip";
inline constexpr std::string_view kKeyWebsite = "Website";
inline constexpr std::string_view kKeyNoDeleteWarning = "Do not show warning dialog when deleting files";
inline constexpr std::string_view kKeyDeleteThumbnailOnly = "Delete Thumbnail Only";
inline constexpr std::string_view kKeyNoProjectWarning = "Do not show project warning";
inline constexpr std::string_view kKeySaveProject = "Save Project";

// Section "Device".
inline constexpr std::string_view kKeySelectedVid = "Selected VID";
inline constexpr std::string_view kKeySelectedPid = "Selected PID";
inline constexpr std::string_view kKeyDeviceChanged = "Device Changed";
inline constexpr std::string_view kKeyDeviceCount = "Device Count";
inline constexpr std::string_view kKeyPhotoPath = "Photo Path";
inline constexpr std::string_view kKeyVideoPath = "Video Path";
inline constexpr std::string_view kKeyImageFormat = "Image Format";
inline constexpr std::string_view kKeyVideoFormat = "Video Format";
inline constexpr std::string_view kKeyVideoRecordFps = "Video Record FPS";
inline constexpr std::string_view kKeyVideoRecordResolution = "Video Record Resolution";
inline constexpr std::string_view kKeyVideoRecordQuality = "Video Record Quality";
inline constexpr std::string_view kKeyPreviewCx = "Video Preview CX";
inline constexpr std::string_view kKeyPreviewCy = "Video Preview CY";
inline constexpr std::string_view kKeyRecordCx = "Video Record CX";
inline constexpr std::string_view kKeyRecordCy = "Video Record CY";
inline constexpr std::string_view kKeyMultiImagesCountSelected = "Multi Images Count Selected";
inline constexpr std::string_view kKeyMultiImagesCount = "Multi Images Count";
inline constexpr std::string_view kKeyMultiImagesDuration = "Multi Images Duration";
inline constexpr std::string_view kKeyAddTimeLabel = "Add Time Lable";
inline constexpr std::string_view kKeyAddRule = "Add Rule";

// The known-model table: the prefix followed by the decimal row number, 1 to "Device Count".
inline constexpr std::string_view kKeyPrefixVid = "VID";
inline constexpr std::string_view kKeyPrefixPid = "PID";
inline constexpr std::string_view kKeyPrefixDisplayName = "Display Name";

inline std::string KnownModelKey(std::string_view prefix, int row)
{
    return std::string(prefix) + std::to_string(row);
}

// "Device Changed" values.
inline constexpr std::string_view kValueTrue = "TRUE";
inline constexpr std::string_view kValueFalse = "FALSE";

} // namespace camlyn
