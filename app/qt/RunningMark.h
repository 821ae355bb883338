#pragma once
// While k54.exe runs it holds two named mutexes, one in its session and one across sessions, by which its
// installer and uninstaller find it running and ask for it to be closed first (dist/windows/k54.nsi): a
// program's files cannot be replaced or removed under it. Nothing on other systems.
namespace k54 {

// The names, as the installer opens them.
inline constexpr const wchar_t* kRunningMutexName = L"k54-running";
inline constexpr const wchar_t* kRunningGlobalMutexName = L"Global\\k54-running";

class RunningMark {
public:
    RunningMark();
    ~RunningMark();
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    void* session_ = nullptr;  // the mutexes' handles; none where they could not be made
    void* global_ = nullptr;
};

}  // namespace k54
