// The host's recording and download commands, and the shell services their files need. The
// shell's modules load on first use, not with the page.

async function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const core = await import('@shell/core')
  return core.invoke<T>(command, args)
}

export const stopRecording = (recordingId: string) => invoke<null>('stop_recording', { recordingId })
export const deleteRecordingFile = (filePath: string) => invoke<null>('delete_recording', { filePath })

export const downloadsDirectory = () => invoke<string>('downloads_directory')
export const startDownload = (url: string, outputPath: string) =>
  invoke<string>('start_download', { args: { url, outputPath } })
export const cancelDownload = (downloadId: string) => invoke<null>('cancel_download', { downloadId })
export const deleteDownloadFile = (filePath: string) => invoke<null>('delete_download', { filePath })

export async function joinPath(...parts: string[]): Promise<string> {
  const { join } = await import('@shell/path')
  return join(...parts)
}

/** The address under which the web view may load a file of the scoped folders. */
export async function localFileUrl(filePath: string): Promise<string> {
  const { convertFileSrc } = await import('@shell/core')
  return convertFileSrc(filePath)
}
