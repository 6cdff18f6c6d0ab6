# What keeps a full build short on a machine of two cores, where the test command
# builds the program four times over.

# mold links the test programs, with their debug information, in a fraction of
# the time ld takes.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=mold ZEB_HAVE_MOLD)
if(ZEB_HAVE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Most of a translation unit's time goes into the toolkit's and GoogleTest's
# headers, read again for every file; compiled once a target, they cost a fraction.
option(ZEB_PRECOMPILE "Precompile the toolkit's and the test framework's headers" ON)

set(ZEB_STD_HEADERS <algorithm> <cstdint> <functional> <memory> <optional> <string> <vector>)
set(ZEB_QT_HEADERS
    <QAction> <QApplication> <QCheckBox> <QDir> <QFileInfo> <QGroupBox> <QImage> <QLabel>
    <QLineEdit> <QMenu> <QMimeData> <QMouseEvent> <QObject> <QPainter> <QPushButton>
    <QRadioButton> <QString> <QTimer> <QUrl> <QWidget>)

# zeb_precompile(target [QT] [TEST]): the standard headers, and the toolkit's
# (QT) and GoogleTest's (TEST) for a target that uses them. The rooms that must
# not see the toolkit never get its headers this way.
function(zeb_precompile target)
  if(NOT ZEB_PRECOMPILE)
    return()
  endif()
  cmake_parse_arguments(P "QT;TEST" "" "" ${ARGN})
  set(headers ${ZEB_STD_HEADERS})
  if(P_QT)
    list(APPEND headers ${ZEB_QT_HEADERS})
  endif()
  if(P_TEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
