// What the X server knows of the program's window.
import { execFileSync } from 'node:child_process'

/** The ids of the top-level windows titled `title` that have a real size (GTK adds a 10×10 one). */
export function findWindows(title) {
  const tree = execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' })
  const found = []
  for (const line of tree.split('\n')) {
    const match = line.match(/^\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)/)
    if (match && match[2] === title && Number(match[3]) > 10) found.push(match[1])
  }
  return found
}

/** The first of them. */
export function findWindow(title) {
  const [found] = findWindows(title)
  if (!found) throw new Error(`no window titled ${title}`)
  return found
}

/** Gives the window `id` the keyboard focus and presses `key` ("Return", "Escape") there. */
export function pressKey(id, key) {
  execFileSync('xdotool', ['windowfocus', id, 'sleep', '0.2', 'key', key])
}

/** The window's decorations flag (Motif hints) and minimum size (WM_NORMAL_HINTS). */
export function windowHints(id) {
  const text = execFileSync('xprop', ['-id', id, '_MOTIF_WM_HINTS', 'WM_NORMAL_HINTS'], { encoding: 'utf8' })
  const motif = text.match(/_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (.*)/)
  const minimum = text.match(/program specified minimum size: (\d+) by (\d+)/)
  const fields = motif ? motif[1].split(',').map((field) => Number(field.trim())) : []
  return {
    // Flag 0x2 says the decorations field is set; 0 there means no title bar or border.
    decorated: !(fields.length > 2 && fields[0] & 2 && fields[2] === 0),
    minimum: minimum ? { width: Number(minimum[1]), height: Number(minimum[2]) } : null,
  }
}

/** Unmaps or maps the window `id`: with no window manager, the toolkit takes an unmapped window for minimised. */
export function setMapped(id, mapped) {
  execFileSync('xdotool', [mapped ? 'windowmap' : 'windowunmap', id])
}
