import { Film } from 'lucide-react'
import type { VodItem } from '@/domain/vod'
import { CatalogueScreen, type CatalogueScreenProps } from './catalogue-screen'

// A movie is a favourite by its stream address.
const movieKey = (item: VodItem) => item.url

export function MoviesScreen(props: CatalogueScreenProps<VodItem>) {
  return <CatalogueScreen title="Movies" icon={Film} favoriteKey={movieKey} {...props} />
}
