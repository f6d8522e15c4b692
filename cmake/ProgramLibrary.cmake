# A program's library: every source below the program's folder except its main.cpp. The
# files sit in subfolders by what they serve (shell, import, calendar, ...); each subfolder
# is on the include path, so a file names another by its own name wherever it lies.
function(tavo_program_library target)
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  list(REMOVE_ITEM sources ${folder}/main.cpp)
  add_library(${target} STATIC ${sources})
  file(GLOB entries LIST_DIRECTORIES true ${folder}/*)
  set(include_folders ${folder})
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${entry})
      list(APPEND include_folders ${entry})
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${include_folders})
endfunction()

# The schema scripts and help pages in the program folder, copied once for all programs.
function(tavo_program_files)
  if(TARGET tavo_program_files)
    return()
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/sql/* ${PROJECT_SOURCE_DIR}/help/*)
  set(stamp ${CMAKE_BINARY_DIR}/generated/program-files.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/sql ${TAVO_PROGRAM_FOLDER}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/help ${TAVO_PROGRAM_FOLDER}/help
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files}
    COMMENT "Schema scripts and help pages into the program folder")
  add_custom_target(tavo_program_files ALL DEPENDS ${stamp})
endfunction()

# A program: its thin main.cpp over its library, built into the program folder
# (TAVO_PROGRAM_FOLDER, where all four programs lie).
function(tavo_program target library)
  tavo_program_files()
  add_executable(${target} main.cpp)
  target_link_libraries(${target} PRIVATE ${library})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TAVO_PROGRAM_FOLDER})
  add_dependencies(${target} tavo_program_files)
endfunction()
