#pragma once
// Small questions about the machine the program runs on.

#include <string>

namespace camlyn {

// Free capacity of the volume that holds `path` (made absolute; the nearest existing parent
// is asked when the path does not exist yet), in KiB, or -1 when it can't be queried.
int GetFreeDiskKB(const std::string& path);

// True when the system locale is Chinese of Taiwan, the PRC, Hong Kong or Singapore.
bool IsChineseSystemLanguage();

} // namespace camlyn
