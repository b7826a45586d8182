# Makes the shipped guide ReadMeFirst.doc (Word 97) from its HTML source with LibreOffice.
# LibreOffice runs headless with a private profile in the build tree, so neither the user's
# own profile nor a LibreOffice window already open is touched.
#   cmake -DSOURCE=guide.html -DOUTPUT=ReadMeFirst.doc -DPROFILE=dir -P make_guide.cmake
find_program(SOFFICE soffice)
if(NOT SOFFICE)
  message(FATAL_ERROR
    "LibreOffice (soffice) is not installed, and it is needed to make ReadMeFirst.doc from "
    "${SOURCE}. Install it with tools/install-deps.sh (Debian package libreoffice-writer).")
endif()

get_filename_component(name "${SOURCE}" NAME_WE)
set(work "${PROFILE}-out")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
string(REPLACE " " "%20" profile_url "file://${PROFILE}")
execute_process(
  COMMAND "${SOFFICE}" "-env:UserInstallation=${profile_url}" --headless --norestore
          "--infilter=HTML (StarWriter)" --convert-to "doc:MS Word 97" --outdir "${work}" "${SOURCE}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 300)
# LibreOffice may report success without writing anything, so the file itself is the proof.
if(NOT result EQUAL 0 OR NOT EXISTS "${work}/${name}.doc")
  message(FATAL_ERROR "LibreOffice could not make ${OUTPUT} from ${SOURCE} (${result}):\n${output}")
endif()
file(RENAME "${work}/${name}.doc" "${OUTPUT}")
file(REMOVE_RECURSE "${work}")
