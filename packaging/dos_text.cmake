# Writes a text for DOS: @PROJECT_VERSION@ filled in and every line ended with
# CR LF. The sources are kept in plain ASCII, the part of code page 437 that
# every editor shows alike.
#   cmake -DIN=source -DOUT=target -DVERSION=x.y.z -P dos_text.cmake
file(READ "${IN}" text)
if(text MATCHES "[^\n -~]")
  message(FATAL_ERROR "${IN} holds a byte outside printable ASCII")
endif()
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
