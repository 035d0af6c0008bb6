import type { StreamSource } from '@/domain/channel'

export type RestorableSource = Exclude<StreamSource, { kind: 'file' }>

export interface RestoreConditions {
  authLoading: boolean
  /** False in a build without sign-in: nobody can ever sign in there, so nobody needs to. */
  signInConfigured: boolean
  signedIn: boolean
  lastLoadedSource: StreamSource | null
  restoreAttempted: boolean
}

/** A signed-in user may have the last source restored; in a build without sign-in, anyone. */
export function signInLetsRestore({
  signInConfigured,
  signedIn,
}: Pick<RestoreConditions, 'signInConfigured' | 'signedIn'>) {
  return signedIn || !signInConfigured
}

/** The source the start-up restore should load now, or null while one of its conditions fails. */
export function sourceToRestore(conditions: RestoreConditions): RestorableSource | null {
  const { authLoading, lastLoadedSource: source, restoreAttempted } = conditions
  if (authLoading || !signInLetsRestore(conditions)) return null
  if (restoreAttempted || source === null || source.kind === 'file') return null
  return source
}
