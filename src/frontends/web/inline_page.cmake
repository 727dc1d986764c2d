# Writes the site's index.html with its style sheet and script inside, so that the page needs no
# more round trips than its program's before it can draw.
# cmake -DSOURCE=DIR -DPAGE=index.html -P inline_page.cmake
file(READ ${SOURCE}/index.html page)
file(READ ${SOURCE}/page.css style)
file(READ ${SOURCE}/page.js script)
string(REPLACE "<link rel=\"stylesheet\" href=\"page.css\">" "<style>\n${style}</style>" page "${page}")
string(REPLACE "<script src=\"page.js\"></script>" "<script>\n${script}</script>" page "${page}")
file(WRITE ${PAGE} "${page}")
