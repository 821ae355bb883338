#include "app/qt/RunningMark.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace k54 {

#ifdef _WIN32
// A second k54.exe opens the same mutexes, which is as it should be: each holds a handle while it runs.
RunningMark::RunningMark()
    : session_(::CreateMutexW(nullptr, FALSE, kRunningMutexName)),
      global_(::CreateMutexW(nullptr, FALSE, kRunningGlobalMutexName)) {}

RunningMark::~RunningMark() {
    if (global_ != nullptr) ::CloseHandle(global_);
    if (session_ != nullptr) ::CloseHandle(session_);
}
#else
RunningMark::RunningMark() = default;
RunningMark::~RunningMark() = default;
#endif

}  // namespace k54
