# Run at install time (not configure time) so that the entry names the prefix the files really
# land under, also with `cmake --install --prefix`. Expects TARNWICK_DESKTOP_IN and
# TARNWICK_DESKTOP_OUT; writes the entry for CMAKE_INSTALL_PREFIX.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(exec "${prefix}/libexec/tarnwick/tarnwick")
if(exec MATCHES "[\n\r]")
  message(FATAL_ERROR "an install prefix with a line break cannot be named in a desktop entry")
endif()

# Quoting of the Exec key: a path with a reserved character is put between double quotes, with
# the four characters that stay special there escaped; then the string escape of the file itself
# doubles every backslash, and a literal percent sign is written twice.
if(exec MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")

set(TARNWICK_DESKTOP_EXEC "${exec}")
configure_file("${TARNWICK_DESKTOP_IN}" "${TARNWICK_DESKTOP_OUT}" @ONLY)
