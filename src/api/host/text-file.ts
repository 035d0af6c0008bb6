/** A text file the user picks in the native dialog: its name and its text, or null on cancel. */
export async function pickTextFile(filterName: string, extensions: string[]): Promise<File | null> {
  const [{ open }, { readTextFile }] = await Promise.all([import('@shell/dialog'), import('@shell/fs')])
  const path = await open({ multiple: false, filters: [{ name: filterName, extensions }] })
  if (typeof path !== 'string') return null
  const text = await readTextFile(path)
  const name = path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1)
  return new File([text], name)
}
