export type WindowAction = 'minimize' | 'toggleMaximize' | 'close'

// The shell's window module loads on first use, not with the page.
export async function runWindowAction(action: WindowAction): Promise<void> {
  const { getCurrentWindow } = await import('@shell/window')
  await getCurrentWindow()[action]()
}
