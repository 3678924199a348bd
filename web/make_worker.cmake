# Writes the service worker from its template: the files it keeps, and the name of
# its cache, a digest of those files' contents, so that any change to one of them
# makes a new cache that replaces the old.
#   cmake -DTEMPLATE=quorvel-worker.js.in -DOUTPUT=quorvel-worker.js -DFOLDER=dir
#         "-DFILES=a;b;c" -P make_worker.cmake
set(digests "")
set(names "")
foreach(name IN LISTS FILES)
  file(SHA256 ${FOLDER}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  string(APPEND names "  \"${name}\",\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 VERSION)
set(FILES "${names}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
