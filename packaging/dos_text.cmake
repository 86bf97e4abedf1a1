# Writes a text for DOS: every line ended with CR LF. The sources are kept in
# plain ASCII, a part of code page 437 that every editor shows alike.
#   cmake -DIN=source -DOUT=target -P dos_text.cmake
file(READ "${IN}" text)
if(text MATCHES "[^\t\n -~]")
  message(FATAL_ERROR "${IN} holds a byte outside printable ASCII")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
