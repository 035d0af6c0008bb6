import { useMemo } from 'react'
import { joinPath } from '@/api/host/files'
import { downloadHost } from '@/api/host/jobs'
import { useAppStore } from '@/features/app-state'

const UNSAFE_NAME_CHARACTERS = /[\\/:*?"<>|]/g

function fileNameFor(title: string, url: string): string {
  const extension = /\.[A-Za-z0-9]{2,4}(?=\?|$)/.exec(url)?.[0] ?? '.mp4'
  const stamp = new Date().toISOString().replace(/[:.]/g, '-')
  return `${title.replace(UNSAFE_NAME_CHARACTERS, '_').slice(0, 80)} — ${stamp}${extension}`
}

// Stand-in until the downloads feature lands: starts and cancels jobs and adds the row; the
// progress and finished events are not followed yet.
export function useDownload() {
  return useMemo(
    () => ({
      start: async (title: string, poster: string | undefined, url: string) => {
        const outputPath = await joinPath(await downloadHost.directory(), fileNameFor(title, url))
        const id = await downloadHost.start({ url, outputPath })
        useAppStore.getState().addDownload({
          id,
          title,
          poster,
          sourceUrl: url,
          filePath: outputPath,
          startedAt: Date.now(),
          bytesWritten: 0,
          status: 'downloading',
        })
        return id
      },
      cancel: async (id: string) => {
        await downloadHost.end(id)
      },
    }),
    [],
  )
}
