# Precompiled headers. Every Qt source compiles the same large Qt headers (two
# to three seconds of each compile), every test program also GoogleTest's; here
# they are compiled once for each set of libraries that targets use, and every
# target with that set reuses the result (REUSE_FROM). The set decides which
# macros (QT_WIDGETS_LIB, ...) the headers see, so targets are only paired with
# a header built with the same set.
#
# The product's libraries and programs share one header per set across the
# tree: numelio_precompile_library_headers(), called once at the end of the
# top CMakeLists.txt, handles every target outside tests/, fuzz/ and bench/.
#
# The test programs share theirs across the whole tests/ tree in the same way:
# numelio_precompile_test_headers(), called once at the end of
# tests/CMakeLists.txt, handles every executable defined below it, so a newly
# added test program takes part without a line of its own. Qt gives every test
# program macros naming its own source and build folders (QT_TESTCASE_SOURCEDIR,
# QT_TESTCASE_BUILDDIR), which would tie a header to one folder; they only
# serve QFINDTESTDATA, which no test uses, so the test programs and their
# headers are compiled without them.

# The libraries among those that bring precompiled headers, which <target>
# uses with their compile definitions (through its own link line and the public
# links of what it links; private links of static libraries pass no definitions).
function(_numelio_pch_modules out target)
  set(seen "")
  get_target_property(todo ${target} LINK_LIBRARIES)
  if(NOT todo)
    set(todo "")
  endif()
  set(found "")
  while(todo)
    list(POP_FRONT todo item)
    if(item MATCHES "\\$<" OR NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${item}")
    get_target_property(aliased "${item}" ALIASED_TARGET)
    if(aliased)
      set(name "${aliased}")
    else()
      set(name "${item}")
    endif()
    foreach(module Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Test GTest::gtest)
      if(item STREQUAL module OR name STREQUAL module)
        list(APPEND found ${module})
      endif()
    endforeach()
    if(item MATCHES "^GTest::(gtest|GTest|gtest_main|Main)$")
      list(APPEND found GTest::gtest)
    endif()
    get_target_property(more "${name}" INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND todo ${more})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES found)
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The target holding the precompiled headers for <modules>, made on first use.
function(_numelio_pch_holder out modules)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder STREQUAL "")
    set(folder product)
  endif()
  string(REGEX REPLACE "[^A-Za-z0-9]+" "_" key "${folder} ${modules}")
  set(holder numelio_pch_${key})
  if(NOT TARGET ${holder})
    set(stub ${CMAKE_BINARY_DIR}/pch/${holder}.cpp)
    file(CONFIGURE OUTPUT ${stub} CONTENT "// Holds the precompiled headers shared by test programs.\n")
    add_library(${holder} OBJECT ${stub})
    set_target_properties(${holder} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_link_libraries(${holder} PRIVATE ${modules})
    if("Qt6::Test" IN_LIST modules)
      target_compile_options(${holder} PRIVATE ${_NUMELIO_NO_TESTCASE_FOLDERS})
    endif()
    set(headers <string> <vector> <memory> <functional>)
    if("Qt6::Core" IN_LIST modules)
      list(APPEND headers <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray> <QtCore/QList>
                          <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QTemporaryDir> <QtCore/QTimer>
                          <QtCore/QCoreApplication>)
    endif()
    if("Qt6::Gui" IN_LIST modules)
      list(APPEND headers <QtGui/QImage> <QtGui/QPainter> <QtGui/QKeyEvent> <QtGui/QFont>)
    endif()
    if("Qt6::Widgets" IN_LIST modules)
      list(APPEND headers <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QPushButton>
                          <QtWidgets/QLabel> <QtWidgets/QMenu> <QtWidgets/QDialog>
                          <QtWidgets/QMessageBox> <QtWidgets/QScrollBar>)
    endif()
    if("Qt6::Network" IN_LIST modules)
      list(APPEND headers <QtNetwork/QNetworkAccessManager> <QtNetwork/QNetworkReply>)
    endif()
    if("Qt6::Test" IN_LIST modules)
      list(APPEND headers <QtTest/QTest> <QtTest/QSignalSpy>)
    endif()
    if("GTest::gtest" IN_LIST modules)
      list(APPEND headers <gtest/gtest.h>)
    endif()
    target_precompile_headers(${holder} PRIVATE ${headers})
  endif()
  set(${out} ${holder} PARENT_SCOPE)
endfunction()

# Gives the targets <targets> (in any folder) the shared headers of their set of
# libraries, where the set has headers to share and at least two C++ files use it:
# a header used by one file alone would cost a compile more than it saves.
# <small_mocs> is TRUE where the targets' moc files are small (the test
# programs declare a class or two each): loading the headers would cost such a
# file more than it saves. The libraries' moc files compile every window's
# header and take the shared headers like any other source.
function(_numelio_share_precompiled_headers small_mocs)
  set(keys "")
  foreach(target IN LISTS ARGN)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^numelio_pch_")
      continue()
    endif()
    # Tools built only on request would make every build compile their header.
    get_target_property(on_request ${target} EXCLUDE_FROM_ALL)
    if(on_request)
      continue()
    endif()
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(own OR reused)
      continue()
    endif()
    _numelio_pch_modules(modules ${target})
    if(NOT modules)
      continue()
    endif()
    string(REGEX REPLACE "[^A-Za-z0-9]+" "_" key "${modules}")
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
    list(LENGTH sources count)
    if(NOT DEFINED files_${key})
      set(files_${key} 0)
      list(APPEND keys ${key})
      set(modules_${key} "${modules}")
    endif()
    math(EXPR files_${key} "${files_${key}} + ${count}")
    list(APPEND targets_${key} ${target})
  endforeach()
  foreach(key IN LISTS keys)
    if(files_${key} LESS 2)
      continue()
    endif()
    _numelio_pch_holder(holder "${modules_${key}}")
    foreach(target IN LISTS targets_${key})
      target_precompile_headers(${target} REUSE_FROM ${holder})
      if("Qt6::Test" IN_LIST modules_${key})
        target_compile_options(${target} PRIVATE ${_NUMELIO_NO_TESTCASE_FOLDERS})
      endif()
      if(small_mocs)
        # (Whether the target has a moc file is decided later, by
        # numelio_enable_qt_autogen.)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
          TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# What the test programs and their headers compile without (see the top).
set(_NUMELIO_NO_TESTCASE_FOLDERS -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)

# The targets defined in <dir> and the folders below it, except tests/, fuzz/
# and bench/ when <product_only>.
function(_numelio_targets_below out dir product_only)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${sub})
    if(relative MATCHES "^\\.\\.")
      continue()
    endif()
    if(product_only AND relative MATCHES "^(tests|fuzz|bench)(/|$)")
      continue()
    endif()
    _numelio_targets_below(more ${sub} ${product_only})
    list(APPEND found ${more})
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The shared headers of the targets below <dir> (tests/, fuzz/ and bench/ left
# out when <product_only>); <small_mocs> as for _numelio_share_precompiled_headers.
function(_numelio_precompile_below dir product_only small_mocs)
  if(NOT NUMELIO_PCH)
    return()
  endif()
  _numelio_targets_below(targets ${dir} ${product_only})
  _numelio_share_precompiled_headers(${small_mocs} ${targets})
endfunction()

function(numelio_precompile_test_headers)
  _numelio_precompile_below(${CMAKE_CURRENT_SOURCE_DIR} FALSE TRUE)
endfunction()

function(numelio_precompile_library_headers)
  _numelio_precompile_below(${PROJECT_SOURCE_DIR} TRUE FALSE)
endfunction()
