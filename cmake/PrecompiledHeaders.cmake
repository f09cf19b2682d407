# Precompiled headers. A compile here spends most of its time reading Qt's, the standard
# library's and GoogleTest's headers: every C++ target that builds on Qt takes them from one
# precompiled header, the test executables from one that adds GoogleTest. The fuzzing build
# (clang) compiles every source on its own includes, which shows an include that is missing.
#
# g++ takes a precompiled header only where every macro it was made with is defined alike (it
# says so under -Winvalid-pch): the headers are made with Qt Core's definitions alone, which
# every Qt target has, and the tests' with GoogleTest's besides. Sources with compile options of
# their own (an optimisation level, an instruction set) compile without it. Every source sees the
# names these headers declare, Qt's keywords (slots, signals, emit) and Xlib's Display among
# them. ccache keeps the precompiled headers with the objects: a new build folder at the same
# place in another clone gets them from the cache byte for byte, and so the hits of the sources
# that read them.

set(station_pch_headers
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QFileDialog> <QGroupBox> <QImage> <QLabel>
  <QLineEdit> <QMenu> <QMessageBox> <QPainter> <QPlainTextEdit> <QPointer> <QPushButton>
  <QTabWidget> <QTimer> <QVBoxLayout>
  <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstring> <filesystem> <fstream>
  <functional> <memory> <mutex> <random> <sstream> <string> <thread> <vector>)

# station_pch_target(<name> <link libraries...>): an object library that only makes the header.
function(station_pch_target name)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp "// makes the precompiled header only\n")
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE Qt6::Core ${ARGN})
  target_include_directories(${name} SYSTEM PRIVATE
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
endfunction()

# station_targets_in(<variable> <directory>): every target defined in the directory and below.
function(station_targets_in variable directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    station_targets_in(below ${subdirectory})
    list(APPEND targets ${below})
  endforeach()
  set(${variable} ${targets} PARENT_SCOPE)
endfunction()

# station_builds_on_qt(<variable> <target>): whether the target links Qt Core, itself or through
# the libraries it links. Each target's answer is kept (STATION_ON_QT_<target>), and a target is
# taken for "no" while it is being looked at, so that libraries that link each other end.
function(station_builds_on_qt variable target)
  get_property(known GLOBAL PROPERTY STATION_ON_QT_${target} SET)
  if(NOT known)
    set_property(GLOBAL PROPERTY STATION_ON_QT_${target} FALSE)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    set(found FALSE)
    foreach(library IN LISTS libraries)
      if(library MATCHES "^Qt6::")
        set(found TRUE)
      elseif(TARGET ${library} AND NOT library MATCHES "::")
        station_builds_on_qt(found ${library})
      endif()
      if(found)
        break()
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY STATION_ON_QT_${target} ${found})
  endif()
  get_property(found GLOBAL PROPERTY STATION_ON_QT_${target})
  set(${variable} ${found} PARENT_SCOPE)
endfunction()

# station_precompile_headers(): gives every Qt target of the tree its precompiled header, except
# in the fuzzing build. Called once every area is defined.
function(station_precompile_headers)
  if(STATION_FUZZ)
    return()
  endif()
  station_targets_in(targets ${PROJECT_SOURCE_DIR})
  station_pch_target(station_pch)
  target_precompile_headers(station_pch PRIVATE ${station_pch_headers})
  station_pch_target(station_test_pch GTest::gtest GTest::gmock)
  target_precompile_headers(station_test_pch PRIVATE ${station_pch_headers}
                            <gtest/gtest.h> <gmock/gmock.h>)
  get_property(tests GLOBAL PROPERTY STATION_TEST_EXECUTABLES)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    station_builds_on_qt(on_qt ${target})
    if(NOT on_qt)
      continue()
    endif()
    if(target IN_LIST tests)
      target_precompile_headers(${target} REUSE_FROM station_test_pch)
    else()
      target_precompile_headers(${target} REUSE_FROM station_pch)
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
      get_source_file_property(options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
      if(options)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()
