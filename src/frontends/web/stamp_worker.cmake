# Writes the site's service worker from its template: the files it keeps, the page itself as
# "./", and as the build's stamp a digest of them all.
# cmake -DSITE=DIR -DFILES="index.html crendox.js ..." -DTEMPLATE=sw.js -P stamp_worker.cmake
separate_arguments(FILES UNIX_COMMAND "${FILES}")
set(digests "")
foreach(file ${FILES})
    file(SHA256 ${SITE}/${file} digest)
    string(APPEND digests "${file} ${digest}\n")
endforeach()
string(SHA256 CRENDOX_BUILD_STAMP "${digests}")
string(SUBSTRING ${CRENDOX_BUILD_STAMP} 0 16 CRENDOX_BUILD_STAMP)
list(TRANSFORM FILES REPLACE "^index\\.html$" "./")
list(JOIN FILES " " CRENDOX_SITE_FILES)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
