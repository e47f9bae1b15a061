// SDL's audio calls these from its inline JavaScript, which the linker cannot see: one function
// of ours that needs them brings them into the page's script.
mergeInto(LibraryManager.library, {
  ff_sdl_deps__deps: ["$autoResumeAudioContext", "$dynCall"],
  ff_sdl_deps: function () {},
});
