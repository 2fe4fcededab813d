# Writes the header with the SHA-256 digests of the carried Sapling parameter files.
# cmake -DPARAMS_DIR=<folder> -DOUTPUT=<header> -P hash_params.cmake
foreach(kind spend output)
  set(file "${PARAMS_DIR}/sapling-${kind}.params")
  if(EXISTS "${file}")
    file(SHA256 "${file}" digest_${kind})
    string(TOLOWER "${digest_${kind}}" digest_${kind})
  else()
    set(digest_${kind} "")
  endif()
endforeach()
set(content "// Generated when the program is built: SHA-256 of the Sapling parameter files it carries.
#pragma once

namespace zentara::rpc {
inline constexpr char kSaplingSpendParamsSha256[] = \"${digest_spend}\";
inline constexpr char kSaplingOutputParamsSha256[] = \"${digest_output}\";
}  // namespace zentara::rpc
")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
