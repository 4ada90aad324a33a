/* The code part of the tests' small icon libraries: they hold nothing else but their icons. */
int iconLibraryMarker;
