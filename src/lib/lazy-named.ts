import { lazy, type ComponentType } from 'react'

/** A component of a module loaded the first time it renders (a screen's own code chunk). */
export function lazyNamed<P extends object>(load: () => Promise<Record<string, ComponentType<P>>>, name: string) {
  return lazy(async () => ({ default: (await load())[name] }))
}
