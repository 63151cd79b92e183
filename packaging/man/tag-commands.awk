# help2man sets each entry of kordex-cli's command list as two plain paragraphs (the command
# line, then what it does); this makes each entry one tagged paragraph, the command line in bold.
/^\.S[SH] / { commands = ($0 == ".SS \"Commands:\""); print; next }
commands && /^\.PP/ { commands = 0 }
commands && $0 == ".IP" {
  entry = !entry
  if (entry) { print ".TP"; tag = 1 }
  next
}
commands && tag {
  gsub(/\\f[BRI]/, "")
  print "\\fB" $0 "\\fR"
  tag = 0
  next
}
{ print }
