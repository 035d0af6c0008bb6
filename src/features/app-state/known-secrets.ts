import type { StoreApi } from 'zustand'
import type { StreamSource } from '@/domain/channel'
import { sourceSecrets } from '@/domain/source-secrets'
import { setKnownSecrets } from '@/lib/mask-credentials'
import type { StoredSlices } from './stored-slices'

type SourceSlices = Pick<StoredSlices, 'savedPlaylists' | 'lastLoadedSource'>

function learn({ savedPlaylists, lastLoadedSource }: SourceSlices): void {
  const sources: StreamSource[] = savedPlaylists.map((playlist) => playlist.source)
  if (lastLoadedSource) sources.push(lastLoadedSource)
  setKnownSecrets(sources.flatMap(sourceSecrets))
}

/** Keeps every masked text hiding the secrets of the sources the user keeps, as they change. */
export function followSourceSecrets(store: StoreApi<SourceSlices>): void {
  learn(store.getState())
  store.subscribe((state, previous) => {
    if (state.savedPlaylists !== previous.savedPlaylists || state.lastLoadedSource !== previous.lastLoadedSource)
      learn(state)
  })
}
