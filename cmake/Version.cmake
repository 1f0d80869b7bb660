# The project version is the only place the release number is written: the banner and
# --version read it from a generated header, and the manual page gets it in its title line.

set(QUILLMARK_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file(${CMAKE_SOURCE_DIR}/src/driver/version.h.in
               ${QUILLMARK_GENERATED_DIR}/driver/version.h @ONLY)
target_include_directories(quillmark_core PUBLIC ${QUILLMARK_GENERATED_DIR})

# data/quillmark.1 names no release; the built page beside the binary carries this one.
set(QUILLMARK_MANUAL_SOURCE "${CMAKE_SOURCE_DIR}/data/quillmark.1")
set(QUILLMARK_MANUAL "${CMAKE_BINARY_DIR}/quillmark.1")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUILLMARK_MANUAL_SOURCE})
file(READ ${QUILLMARK_MANUAL_SOURCE} quillmark_manual_text)
set(quillmark_title_pattern "^\\.TH QUILLMARK 1 (\"[^\"]*\") \"Quillmark\"")
if(NOT quillmark_manual_text MATCHES "${quillmark_title_pattern}")
  message(FATAL_ERROR "data/quillmark.1 must begin with: .TH QUILLMARK 1 \"date\" \"Quillmark\"")
endif()
string(REGEX REPLACE "${quillmark_title_pattern}"
       ".TH QUILLMARK 1 \\1 \"Quillmark ${PROJECT_VERSION}\"" quillmark_manual_text
       "${quillmark_manual_text}")
# Written through configure_file so that an unchanged page keeps its time stamp.
file(WRITE ${CMAKE_BINARY_DIR}/generated/quillmark.1.new "${quillmark_manual_text}")
configure_file(${CMAKE_BINARY_DIR}/generated/quillmark.1.new ${QUILLMARK_MANUAL} COPYONLY)
