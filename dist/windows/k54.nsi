; The installer of the Windows programs: k54.exe and k54ctl.exe with everything beside them, into Program
; Files, a Start-menu entry, and an uninstaller registered in Add/Remove Programs. /S installs and
; uninstalls without a question. scripts/package-windows runs makensis on it with these defined:
;   VERSION   the programs' version, e.g. 1.6.0
;   STAGING   the folder of the portable zip, whose files are installed
;   FILES     an include file of the Install and Uninstall file lists (made from STAGING's listing)
;   ICON      the programs' icon
;   OUTFILE   the installer to write
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"

; The product's name as Windows lists it (Start menu, Settings → Apps), and as the installer's texts put
; it: the Russian texts are made as "Установка <name>", "Удаление <name>", so there it is genitive.
!define PRODUCT "Конфигуратор КЭР-5400"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\k54"
; k54.exe holds these mutexes while it runs (app/qt/RunningMark.h).
!define RUNNING_MUTEX "k54-running"
; The exit status of a silent run that changed nothing because k54.exe runs (NSIS: "aborted by script").
!define STATUS_PROGRAM_RUNS 2

Name "$(ProductInTexts)"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\k54"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "k54 ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка конфигуратора КЭР-5400"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "the k54 developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(DirectoryText)"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(RunText)"
!define MUI_FINISHPAGE_RUN_FUNCTION startAsTheUser
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

LangString ProductInTexts ${LANG_RUSSIAN} "конфигуратора КЭР-5400"
LangString ProductInTexts ${LANG_ENGLISH} "КЭР-5400 Configurator"
LangString DirectoryText ${LANG_RUSSIAN} "Конфигуратор КЭР-5400 будет установлен в указанную папку. Чтобы установить его в другую папку, нажмите кнопку $\"Обзор$\" и укажите её. $_CLICK"
LangString DirectoryText ${LANG_ENGLISH} "Setup will install the КЭР-5400 configurator in the following folder. To install it in a different folder, click Browse and select another folder. $_CLICK"
LangString RunText ${LANG_RUSSIAN} "&Запустить конфигуратор КЭР-5400"
LangString RunText ${LANG_ENGLISH} "&Run the КЭР-5400 configurator"
LangString RunningText ${LANG_RUSSIAN} "Конфигуратор КЭР-5400 (k54.exe) запущен, и его файлы нельзя заменить или удалить.$\r$\n$\r$\nЗакройте его и нажмите $\"Повторить$\", или нажмите $\"Отмена$\", чтобы ничего не менять."
LangString RunningText ${LANG_ENGLISH} "The КЭР-5400 configurator (k54.exe) is running, so its files cannot be replaced or removed.$\r$\n$\r$\nClose it and click Retry, or click Cancel to change nothing."

!include "${FILES}"

; k54.exe running (in this session or another) is asked to be closed before anything is changed; a
; silent run ends with STATUS_PROGRAM_RUNS instead, having changed nothing.
!macro RefuseWhileRunning UN
Function ${UN}refuseWhileRunning
  retry:
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Global\${RUNNING_MUTEX}") p .r0'
  ${If} $0 = 0
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
  ${EndIf}
  ${If} $0 <> 0
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(RunningText)" /SD IDCANCEL IDRETRY retry
    SetErrorLevel ${STATUS_PROGRAM_RUNS}
    Quit
  ${EndIf}
FunctionEnd
!macroend
!insertmacro RefuseWhileRunning ""
!insertmacro RefuseWhileRunning "un."

; The program started from the finish page runs as the operator, not with the installer's administrator
; rights (its settings and backups then go to the operator's profile): the shell starts it.
Function startAsTheUser
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\k54.exe"'
FunctionEnd

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Программа работает только в 64-разрядной Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  Call refuseWhileRunning
FunctionEnd

Function un.onInit
  SetRegView 64
  Call un.refuseWhileRunning
FunctionEnd

Section "k54"
  SetShellVarContext all
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\k54.exe" "" "$INSTDIR\k54.exe" 0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "the k54 developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\k54.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

; Only what the installer put there is removed: a folder the operator chose that held other files keeps them.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  !insertmacro UninstallFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
