#!/bin/sh
# Stands in for a print command such as "lp -d receipts -o raw": copies the
# print job it reads on its input to the file named by its argument.
cat > "$1"
