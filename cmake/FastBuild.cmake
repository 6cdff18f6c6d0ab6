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

# Compiling a target's files a few at a time, as one unit, reads the headers and
# makes the templates both share once per batch instead of once per file: about
# half of every build's time.
# Which files share a batch depends on which files a target has, so no two files
# of a target may define the same name, even in an anonymous namespace: a batch
# size of 0 (every file of a target in one unit) shows any such pair at once.
option(ZEB_UNITY "Compile each target's files in batches, as single units" ON)
set(ZEB_UNITY_BATCH 8 CACHE STRING "Files a batch (0: a target's files all in one)")
if(ZEB_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ZEB_UNITY_BATCH})
endif()

# zeb_unity_apart(dir): X11's headers define Bool, None, Status, True and False
# as macros, which would reach every file after them in a batch; the files that
# include them, or the project's headers that wrap them, compile alone.
function(zeb_unity_apart dir)
  if(NOT ZEB_UNITY)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "LIBRARY|EXECUTABLE" OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE file)
      file(STRINGS ${file} x11 REGEX "#include [<\"](X11/|.*RootImage\\.h|.*RootWindow\\.h)")
      if(x11)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
