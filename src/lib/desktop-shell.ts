// The shell injects its bridge object before any page script runs, so this is settled at load.
export const isDesktopShell: boolean = typeof window !== 'undefined' && '__SHELL_IPC__' in window
