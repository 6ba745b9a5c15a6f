; The Windows installer of velmora-cli and its programs: they go to Program Files\Velmora, with an
; uninstaller and an entry in the list of installed programs; the folder goes on the machine's
; PATH only when asked for (the "Add to PATH" component, or /ADDTOPATH on the command line).
; scripts/windows/package builds it; it passes:
;   VERSION      the project's version (from the top CMakeLists.txt), e.g. 1.1
;   PROGRAM_DIR  the folder of the (stripped) programs to install
;   OUT_FILE     the installer to write
;   DESKTOP      defined when PROGRAM_DIR also holds the desktop program velmora.exe with Qt's
;                DLLs, its platform plugin, the chart program and the manual: it is installed
;                with a Start menu shortcut, its icon, and the .VRec file type opening in it
; Silent install:    velmora-<version>-setup.exe /S [/ADDTOPATH] [/D=C:\other\folder]
; Silent uninstall:  "C:\Program Files\Velmora\Uninstall.exe" /S

Unicode true
; A 64-bit installer for 64-bit programs: it runs where they do, sees the 64-bit registry and
; Program Files without redirection, and needs no 32-bit Wine in the tests.
Target amd64-unicode
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestDPIAware true

!ifndef VERSION | PROGRAM_DIR | OUT_FILE
  !error "pass -DVERSION=, -DPROGRAM_DIR= and -DOUT_FILE= (scripts/windows/package does)"
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh

!define PRODUCT "Velmora Communication Tool"
!define PUBLISHER "Kelbrin"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"
; The machine's environment: the installer runs elevated, possibly as another account than the
; user's, so the user's own PATH is not the one to change.
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
; Set in the uninstall entry when this installer added the folder to PATH, so that the
; uninstaller takes out what was put in and nothing else.
!define ADDED_TO_PATH "VelmoraAddedToPath"
; The record files' type: .VRec names it, it names the program that opens them.
!define RECORD_EXT ".VRec"
!define RECORD_PROGID "Velmora.RecordFile"
!define CLASSES "Software\Classes"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT}"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\Velmora"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

; The file's version resource wants four numbers: 1.1 becomes 1.1.0.0.
!searchparse /noerrors "${VERSION}.0.0.0" "" VERSION_A "." VERSION_B "." VERSION_C "." VERSION_D "."
VIProductVersion "${VERSION_A}.${VERSION_B}.${VERSION_C}.${VERSION_D}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; PathWithout: $R0 a PATH value, $R1 a folder; gives in $R2 the value without the entries equal
; to the folder (compared as Windows compares paths, whatever the case), every other entry kept
; as it was, empty ones included. The installer and the uninstaller each need their own copy.
!macro DEFINE_PATH_WITHOUT prefix
Function ${prefix}PathWithout
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  StrCpy $R2 ""
  StrCpy $R6 0 ; entries kept so far
  ${Do}
    ; $R3: where the next ';' or the end is.
    StrCpy $R3 0
    ${Do}
      StrCpy $R4 $R0 1 $R3
      ${If} $R4 == ""
      ${OrIf} $R4 == ";"
        ${ExitDo}
      ${EndIf}
      IntOp $R3 $R3 + 1
    ${Loop}
    StrCpy $R5 $R0 $R3
    ${If} $R5 != $R1
      ${If} $R6 > 0
        StrCpy $R2 "$R2;"
      ${EndIf}
      StrCpy $R2 "$R2$R5"
      IntOp $R6 $R6 + 1
    ${EndIf}
    ${If} $R4 == ""
      ${ExitDo}
    ${EndIf}
    IntOp $R3 $R3 + 1
    StrCpy $R0 $R0 "" $R3
  ${Loop}
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
FunctionEnd
!macroend
!insertmacro DEFINE_PATH_WITHOUT ""
!insertmacro DEFINE_PATH_WITHOUT "un."

; NSIS strings hold at most NSIS_MAX_STRLEN characters: a longer PATH would come back cut short
; and writing it back would lose entries. Such a PATH is left alone (and the user told).
!define /math PATH_LIMIT ${NSIS_MAX_STRLEN} - 2

Section "Velmora programs" SecPrograms
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${PROGRAM_DIR}/velmora-cli.exe"
  File "${PROGRAM_DIR}/velmora-cli-export.exe"
  !if /FileExists "${PROGRAM_DIR}/velmora-cli-monitor.exe"
    File "${PROGRAM_DIR}/velmora-cli-monitor.exe"
  !endif
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

!ifdef DESKTOP
Section "Desktop program" SecDesktop
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${PROGRAM_DIR}/velmora.exe"
  File "${PROGRAM_DIR}/velmora-cli-chart.exe"
  File "${PROGRAM_DIR}/Qt6Core.dll"
  File "${PROGRAM_DIR}/Qt6Gui.dll"
  File "${PROGRAM_DIR}/Qt6Widgets.dll"
  File "${PROGRAM_DIR}/libwinpthread-1.dll"
  File "${PROGRAM_DIR}/zlib1.dll"
  File "${PROGRAM_DIR}/libstdc++-6.dll"
  File "${PROGRAM_DIR}/libgcc_s_seh-1.dll"
  File "${PROGRAM_DIR}/record.ico"
  SetOutPath "$INSTDIR\platforms"
  File "${PROGRAM_DIR}/platforms/qwindows.dll"
  ; velmora-cli chart draws off-screen.
  File "${PROGRAM_DIR}/platforms/qoffscreen.dll"
  SetOutPath "$INSTDIR\manual"
  File /r "${PROGRAM_DIR}/manual/*.*"
  SetOutPath "$INSTDIR"

  ; For every user of the machine, as the programs themselves are.
  SetShellVarContext all
  CreateShortCut "${SHORTCUT}" "$INSTDIR\velmora.exe" "" "$INSTDIR\velmora.exe" 0 \
    SW_SHOWNORMAL "" "${PRODUCT}"

  WriteRegStr HKLM "${CLASSES}\${RECORD_EXT}" "" "${RECORD_PROGID}"
  WriteRegStr HKLM "${CLASSES}\${RECORD_EXT}\OpenWithProgids" "${RECORD_PROGID}" ""
  WriteRegStr HKLM "${CLASSES}\${RECORD_PROGID}" "" "Velmora record file"
  WriteRegStr HKLM "${CLASSES}\${RECORD_PROGID}\DefaultIcon" "" "$INSTDIR\record.ico"
  WriteRegStr HKLM "${CLASSES}\${RECORD_PROGID}\shell\open\command" "" \
    '"$INSTDIR\velmora.exe" "%1"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velmora.exe,0"
  ; Explorer shows the new icons and the program that opens the files.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
!endif

Section /o "Add to PATH (velmora-cli in every console)" SecPath
  ReadRegStr $R0 HKLM "${ENVIRONMENT_KEY}" "Path"
  StrCpy $R1 "$INSTDIR"
  StrCpy $R7 $R0 ; the value as read
  Call PathWithout
  StrLen $0 "$R7$INSTDIR"
  ${If} $R2 != $R7
    DetailPrint "$INSTDIR is on PATH already"
  ${ElseIf} $0 >= ${PATH_LIMIT}
    DetailPrint "PATH is too long to change here: add $INSTDIR to it by hand"
    MessageBox MB_OK|MB_ICONEXCLAMATION "PATH is too long for this installer to change.$\r$\nAdd $INSTDIR to it by hand." /SD IDOK
  ${Else}
    ; After the last entry, without a second ';' when the value ends with one or is empty.
    StrCpy $1 $R7 1 -1
    ${If} $R7 == ""
    ${OrIf} $1 == ";"
      StrCpy $R7 "$R7$INSTDIR"
    ${Else}
      StrCpy $R7 "$R7;$INSTDIR"
    ${EndIf}
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $R7
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "${ADDED_TO_PATH}" 1
    ; Running programs (Explorer, new consoles) read the environment again.
    SendMessage ${HWND_BROADCAST} ${WM_WININICHANGE} 0 "STR:Environment" /TIMEOUT=5000
    DetailPrint "Added $INSTDIR to PATH"
  ${EndIf}
SectionEnd

Function .onInit
  SetRegView 64
  ; /ADDTOPATH ticks the PATH component: the one way to choose it in a silent install.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ADDTOPATH" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecPath}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
  ; Only ever in a folder this installer made: a wrong _?= (a quote left at its end, say)
  ; must not cost the uninstall entry while the files stay.
  ${IfNot} ${FileExists} "$INSTDIR\Uninstall.exe"
    MessageBox MB_OK|MB_ICONSTOP "$INSTDIR holds no ${PRODUCT}." /SD IDOK
    Abort
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "${ADDED_TO_PATH}"
  ${If} $0 == 1
    ReadRegStr $R0 HKLM "${ENVIRONMENT_KEY}" "Path"
    StrLen $1 $R0
    ${If} $1 >= ${PATH_LIMIT}
      DetailPrint "PATH is too long to change here: take $INSTDIR out of it by hand"
      MessageBox MB_OK|MB_ICONEXCLAMATION "PATH is too long for this uninstaller to change.$\r$\nTake $INSTDIR out of it by hand." /SD IDOK
    ${Else}
      StrCpy $R1 "$INSTDIR"
      Call un.PathWithout
      WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $R2
      SendMessage ${HWND_BROADCAST} ${WM_WININICHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
  ${EndIf}

  ; The installed files by name: whatever else someone put in the folder stays, and so does
  ; the folder then.
  Delete "$INSTDIR\velmora-cli.exe"
  Delete "$INSTDIR\velmora-cli-export.exe"
  Delete "$INSTDIR\velmora-cli-monitor.exe"
  ; The desktop program, when it was installed.
  Delete "$INSTDIR\velmora.exe"
  Delete "$INSTDIR\velmora-cli-chart.exe"
  Delete "$INSTDIR\Qt6Core.dll"
  Delete "$INSTDIR\Qt6Gui.dll"
  Delete "$INSTDIR\Qt6Widgets.dll"
  Delete "$INSTDIR\libwinpthread-1.dll"
  Delete "$INSTDIR\zlib1.dll"
  Delete "$INSTDIR\libstdc++-6.dll"
  Delete "$INSTDIR\libgcc_s_seh-1.dll"
  Delete "$INSTDIR\record.ico"
  Delete "$INSTDIR\platforms\qwindows.dll"
  Delete "$INSTDIR\platforms\qoffscreen.dll"
  RMDir "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\manual"
  SetShellVarContext all
  Delete "${SHORTCUT}"
  ; The file type only while it is still this program's: another program may have taken .VRec.
  ReadRegStr $0 HKLM "${CLASSES}\${RECORD_EXT}" ""
  ${If} $0 == "${RECORD_PROGID}"
    DeleteRegValue HKLM "${CLASSES}\${RECORD_EXT}" ""
  ${EndIf}
  DeleteRegValue HKLM "${CLASSES}\${RECORD_EXT}\OpenWithProgids" "${RECORD_PROGID}"
  DeleteRegKey /ifempty HKLM "${CLASSES}\${RECORD_EXT}\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "${CLASSES}\${RECORD_EXT}"
  DeleteRegKey HKLM "${CLASSES}\${RECORD_PROGID}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
