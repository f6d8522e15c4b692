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
