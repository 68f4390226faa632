# cmake -DBUILD_DIR=... -DTEMPLATE=... -DFILES="a;b;c" -DLOADED="a;b" -P web_service_worker.cmake
# Writes BUILD_DIR/sw.js from TEMPLATE: the list of the build's files, those of them the page loads itself,
# and a version drawn from their contents, so that any change to any of them makes the browser fetch a new
# build.
cmake_minimum_required(VERSION 3.25)
set(hashes "")
set(quoted "")
foreach(name ${FILES})
  file(SHA256 ${BUILD_DIR}/${name} hash)
  string(APPEND hashes "${hash}\n")
  list(APPEND quoted "'${name}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
list(JOIN quoted ", " quoted)
list(TRANSFORM LOADED REPLACE "(.+)" "'\\1'" OUTPUT_VARIABLE loaded)
list(JOIN loaded ", " loaded)
file(READ ${TEMPLATE} text)
string(REPLACE "@VERSION@" "${version}" text "${text}")
string(REPLACE "@FILES@" "${quoted}" text "${text}")
string(REPLACE "@LOADED@" "${loaded}" text "${text}")
file(WRITE ${BUILD_DIR}/sw.js.new "${text}")
file(COPY_FILE ${BUILD_DIR}/sw.js.new ${BUILD_DIR}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${BUILD_DIR}/sw.js.new)
