# The program's read-only data (the language files) travels beside each program that reads it in the
# build tree, and is installed once into share/kivrano, where the programs look second.
file(GLOB KIVRANO_LANGUAGE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/languages/*.ver)

# Copies the data beside the executable target (in its build folder) whenever it is built.
function(kivrano_program_data target)
  set(copies)
  foreach(data_file IN LISTS KIVRANO_LANGUAGE_FILES)
    get_filename_component(data_name ${data_file} NAME)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/${data_name})
    add_custom_command(OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${data_file} ${copy}
      DEPENDS ${data_file} VERBATIM)
    list(APPEND copies ${copy})
  endforeach()
  add_custom_target(${target}_data ALL DEPENDS ${copies})
  add_dependencies(${target} ${target}_data)
endfunction()
