# The widget, view, dialog and frame tests of the desktop program, built for Windows and run
# under Wine on Qt's off-screen platform, each binary with Qt's DLLs and platform plugins beside
# it. Where a test checks what only Linux does, the filter leaves it out and says why.
velmora_windows_tests(desktop_trend_tests QT ZONE UTC
  SOURCES
    ${VELMORA_TESTS}/controls/trend/trend_state_test.cpp
    ${VELMORA_TESTS}/controls/trend/trend_axes_test.cpp
    ${VELMORA_TESTS}/controls/trend/trend_curve_legend_test.cpp
    ${VELMORA_TESTS}/controls/trend/trend_hit_test.cpp
    ${VELMORA_TESTS}/controls/trend/trend_render_test.cpp
    ${VELMORA_TESTS}/controls/trend/trend_interaction_test.cpp
    ${VELMORA_TESTS}/controls/trend/trend_robustness_test.cpp
  LIBRARIES velmora_trend)

# The rendering tests below that look for drawn text or measure a font expect the Linux fonts
# (Liberation Sans, DejaVu): Qt's off-screen platform on Windows has none of them.
velmora_windows_tests(desktop_editlist_tests QT ZONE UTC
  SOURCES
    ${VELMORA_TESTS}/controls/editlist/cell_table_test.cpp
    ${VELMORA_TESTS}/controls/editlist/check_box_cell_test.cpp
    ${VELMORA_TESTS}/controls/editlist/combo_box_test.cpp
    ${VELMORA_TESTS}/controls/editlist/edit_box_test.cpp
    ${VELMORA_TESTS}/controls/editlist/rendering_test.cpp
  LIBRARIES velmora_editlist
  FILTER "-RenderingTest.CheckBoxCellsShowAFramedSquareTickedWhenTheTextIsOne")

velmora_windows_tests(desktop_meter_tests QT ZONE UTC
  SOURCES
    ${VELMORA_TESTS}/views/meter/list_result_wnd_test.cpp
    ${VELMORA_TESTS}/views/meter/tarso_view_test.cpp
    ${VELMORA_TESTS}/views/meter/meter_link_test.cpp
  LIBRARIES velmora_meter_view velmora_sim
  FILTER "-TarsoViewTest.FormControlsArePlacedInDialogUnitsOfTheFormFont:ReadoutWidgetTest.FontsHaveTheDescribedCellHeightAndWidth")

velmora_windows_tests(desktop_record_view_tests QT ZONE UTC
  SOURCES
    ${VELMORA_TESTS}/views/record/pane_layout_test.cpp
    ${VELMORA_TESTS}/views/record/data_view_test.cpp
    ${VELMORA_TESTS}/views/record/data_view_chart_test.cpp
    ${VELMORA_TESTS}/views/record/data_view_export_test.cpp
    ${VELMORA_TESTS}/views/record/export_action_test.cpp
    ${VELMORA_TESTS}/views/record/record_chart_feeding_test.cpp
  LIBRARIES velmora_record_view velmora_export_action velmora_record_chart velmora_sim)

velmora_windows_tests(desktop_live_view_tests QT ZONE Europe/Berlin
  SOURCES ${VELMORA_TESTS}/views/live/live_view_test.cpp
  LIBRARIES velmora_app velmora_live_view velmora_sim
  # Makes a symbolic link, which needs a privilege on Windows.
  FILTER "-LiveViewTest.SaveLogOntoTheRunningLogIsRefusedAndARemovedLogIsOpenedAgain")

velmora_windows_tests(desktop_dialog_tests QT ZONE UTC
  SOURCES ${VELMORA_TESTS}/dialogs/set_param_dialog_test.cpp
  LIBRARIES velmora_setparam_dialog)

velmora_windows_tests(desktop_app_tests QT ZONE Europe/Berlin
  SOURCES
    ${VELMORA_TESTS}/app/app_core_test.cpp
    ${VELMORA_TESTS}/app/device_interface_name_test.cpp
    ${VELMORA_TESTS}/app/settings_store_test.cpp
    ${VELMORA_TESTS}/app/wait_info_test.cpp
    ${VELMORA_TESTS}/app/main_frame_test.cpp
    ${VELMORA_TESTS}/app/select_device_dialog_test.cpp
    ${VELMORA_TESTS}/app/save_dialog_test.cpp
    desktop_windows_test.cpp
  LIBRARIES velmora_app velmora_sim
  # /proc stands for a folder nobody can write to, which Windows has not (the Windows test
  # below takes a file named REC instead); the tool tip's wrap follows the tool-tip font, which
  # under Wine is another than Windows' own.
  FILTER "-FoldersTest.PerUserFolderWhenRecBesideTheProgramIsUnusable:MainFrameTest.ToolTipsWrapTheirDescription")
