// The shell's path and file services the page's job files need; loaded on first use.

export async function joinPath(...parts: string[]): Promise<string> {
  const { join } = await import('@shell/path')
  return join(...parts)
}

/** The address under which the web view may load a file of the scoped folders. */
export async function localFileUrl(filePath: string): Promise<string> {
  const { convertFileSrc } = await import('@shell/core')
  return convertFileSrc(filePath)
}
